/*
 * Declares the program's settings as shared constants, so that a key's name, type and default are
 * fixed in one place and callers only use Read and Write. A new setting needs a declaration here
 * and a matching definition with its default.
 */
#pragma once

// Every setting of the program, with its built-in default.

#include "app/core/config_key.h"

namespace cfg {

// The extern matters: a namespace-level const is otherwise local to its source file, and the
// definitions would not be visible elsewhere.
extern const BoolKey showsplash;
extern const IntKey width;
extern const IntKey height;
extern const IntKey child_width;
extern const IntKey child_height;
extern const StringKey perspective;
extern const StringKey perspective_ver;
extern const BoolKey preview_param;
extern const BoolKey preview_table;
extern const BoolKey preview_graph;
extern const BoolKey plot_grid;
extern const StringKey directory;
// An installation value that does not read as a number is passed over: "60px" for colDataSetNo
// gives the default 56, while "60" gives 60.
extern const IntKey colDataSetNo;
extern const IntKey colIdentifier;
extern const IntKey colTagNo;
extern const IntKey colDateTime;
extern const IntKey colChannel;
extern const IntKey colUnits;
extern const IntKey colNumMeasure;
extern const IntKey colInterval;
extern const IntKey colOutsideDiam;
extern const IntKey colMedium;
extern const IntKey sortColumn;
extern const IntKey sortDirection;
extern const IntKey printorientation;
extern const IntKey margin_left;
extern const IntKey margin_right;
extern const IntKey margin_top;
extern const IntKey margin_bottom;
extern const StringKey export_field_sep;
extern const IntKey export_decimal;
extern const IntKey export_dateformat;
extern const IntKey export_language;
extern const StringKey port;
extern const StringKey devdesc;
extern const StringKey devinst;
extern const StringKey dev;
extern const IntKey bps;
extern const IntKey parity;
extern const IntKey databits;
extern const IntKey stopbits;
extern const BoolKey rtscts;
extern const BoolKey xonxoff;
extern const StringKey termcmd;

/// The version text of the stored window layout this program writes.
inline constexpr const char LayoutVersion[] = "v1.0";

} // namespace cfg
