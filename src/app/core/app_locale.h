#pragma once

// The user-interface language: the system's default language with the
// program's two catalogues, and the translated-text lookup that expands
// installation placeholders.

#include <wx/intl.h>

class Locale : public wxLocale
{
public:
    Locale() = default;

    /// Initialises the system's default language (a failure leaves texts
    /// untranslated), then adds the catalogues base-log and base, and makes
    /// Translate the program's text lookup. Only the first call does this:
    /// the language is fixed for the run.
    void Start(const wxString& base);

    /// Catalogue lookup followed by placeholder expansion.
    static wxString Translate(const wxString& text, const wxString& domain);

private:
    bool m_started = false;
};
