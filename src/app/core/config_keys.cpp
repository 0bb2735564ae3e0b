/*
 * Defines the one shared object behind each setting and gives it its built-in default. A default
 * counts only when neither the user store nor the installation settings supply a readable value.
 * The objects are constructed during static initialisation, so code that runs then in other source
 * files must not rely on them.
 */
#include "app/core/config_keys.h"

namespace cfg {

// The quoted text is the key used in both stores; changing it orphans values already saved under
// the old name.
const BoolKey showsplash("showsplash", true);
const IntKey width("width", 0);
const IntKey height("height", 0);
// With nothing stored, ChildFrame reads 0 for both sizes and hands them to InitialFrameSize; after
// the first resize OnSize has stored real ones.
const IntKey child_width("child_width", 0);
const IntKey child_height("child_height", 0);
const StringKey perspective("perspective", wxString());
const StringKey perspective_ver("perspective_ver", wxString());
const BoolKey preview_param("preview_param", true);
const BoolKey preview_table("preview_table", true);
const BoolKey preview_graph("preview_graph", true);
const BoolKey plot_grid("plot_grid", true);
const StringKey directory("directory", wxString());
const IntKey colDataSetNo("colDataSetNo", 56);
const IntKey colIdentifier("colIdentifier", 56);
const IntKey colTagNo("colTagNo", 52);
const IntKey colDateTime("colDateTime", 88);
const IntKey colChannel("colChannel", 56);
const IntKey colUnits("colUnits", 44);
const IntKey colNumMeasure("colNumMeasure", 44);
const IntKey colInterval("colInterval", 52);
const IntKey colOutsideDiam("colOutsideDiam", 84);
const IntKey colMedium("colMedium", 52);
const IntKey sortColumn("sortColumn", 0);
const IntKey sortDirection("sortDirection", 1);
const IntKey printorientation("printorientation", 2);
const IntKey margin_left("margin_left", 15);
const IntKey margin_right("margin_right", 15);
const IntKey margin_top("margin_top", 15);
const IntKey margin_bottom("margin_bottom", 15);
const StringKey export_field_sep("export_field_sep", ",");
const IntKey export_decimal("export_decimal", 0);
const IntKey export_dateformat("export_dateformat", 0);
const IntKey export_language("export_language", 0);
const StringKey port("port", wxString());
const StringKey devdesc("devdesc", wxString());
const StringKey devinst("devinst", wxString());
const StringKey dev("dev", wxString());
const IntKey bps("bps", 9600);
const IntKey parity("parity", 2);
const IntKey databits("databits", 8);
const IntKey stopbits("stopbits", 1);
const BoolKey rtscts("rtscts", false);
const BoolKey xonxoff("xonxoff", false);
const StringKey termcmd("termcmd", "vtlink-1r2");

} // namespace cfg
