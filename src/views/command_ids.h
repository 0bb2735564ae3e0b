#pragma once

// The menu and tool-bar commands, each named once as the resources spell
// it. The resources give them window identifiers only at run time, so code
// binds and compares through Id().

namespace cmd {

// Tools menu
inline const char* const OptionsSerial = "cmd_options_serial";
inline const char* const Terminal = "cmd_terminal";

// View menu: panes and detail pages
inline const char* const ShowToolbar = "cmd_show_toolbar";
inline const char* const ShowDocTree = "cmd_show_doctree";
inline const char* const PreviewParam = "cmd_preview_param";
inline const char* const PreviewTable = "cmd_preview_table";
inline const char* const PreviewGraph = "cmd_preview_graph";
inline const char* const PreviewAll = "cmd_preview_all";
inline const char* const RestoreLayout = "cmd_restore_layout";

// Log files and data sets
inline const char* const Export = "cmd_export";
inline const char* const Open = "cmd_open";
inline const char* const DataSetProps = "cmd_dataset_props";
inline const char* const ParamRec = "cmd_param_rec";
inline const char* const Table = "cmd_table";
inline const char* const Graph = "cmd_graph";
inline const char* const Delete = "cmd_delete";
// The choices of the menu that a drop of data sets opens
inline const char* const Copy = "cmd_copy";
inline const char* const Move = "cmd_move";

/// Help menu topics are numbered from 1 ("cmd_help1").
inline constexpr int HelpTopicCount = 9;

/// The window identifier of the command `name`.
int Id(const char* name);
/// The window identifier of help topic `topic` (1 to HelpTopicCount).
int HelpTopicId(int topic);

} // namespace cmd
