#pragma once

#include <wx/string.h>

#include <functional>

// Every text the user sees passes through one lookup, so the shell can add
// its placeholder expansion in a single place. Log-file texts use a second
// catalogue, named after the application with "-log" appended.

using TranslateFn = std::function<wxString(const wxString& text, const wxString& domain)>;

/// Replaces the lookup (the default asks the toolkit's catalogues).
void SetTranslator(TranslateFn fn);

/// The catalogues' translation of the text, or the text itself. The toolkit's
/// own lookup keeps a copy of every text it has no translation for, for as
/// long as the program runs; texts read from files are countless.
wxString CatalogTranslation(const wxString& text, const wxString& domain);

/// Domain of the program's own texts, and of the texts read from log files.
void SetCatalogDomains(const wxString& program, const wxString& logTexts);
const wxString& ProgramDomain();
const wxString& LogTextDomain();

/// A program text, translated.
wxString Tr(const char* text);
/// A text read from a log file, translated through the "-log" catalogue.
wxString TrLog(const wxString& text);
