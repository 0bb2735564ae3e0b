/*
 * Loads the system language's catalogues once per run and installs Translate as the text lookup,
 * which passes each catalogue result through the placeholder expander.
 */
#include "app/core/app_locale.h"

#include "app/core/placeholders.h"
#include "logfile/translate.h"

#include <wx/log.h>
#include <wx/translation.h>

void Locale::Start(const wxString& base)
{
    if (m_started)
        return;
    m_started = true;
    {
        wxLogNull quiet; // an unsupported system language is not an error here
        Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
        // The quiet scope also covers the catalogue loads.
        AddCatalog(base + "-log");
        AddCatalog(base);
    }
    SetTranslator(&Locale::Translate);
}

wxString Locale::Translate(const wxString& text, const wxString& domain)
{
    return ProgramExpander().Expand(CatalogTranslation(text, domain));
}
