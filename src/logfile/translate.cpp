/*
 * Sends program texts and log-file texts through one replaceable lookup function, each kind with
 * its own catalogue domain. The function and both domain names are function-local statics, built
 * on first use, so a call made while other globals are still being initialised finds them ready.
 */
#include "logfile/translate.h"

#include <wx/translation.h>

namespace {

TranslateFn& Translator()
{
    static TranslateFn fn = &CatalogTranslation;
    return fn;
}

wxString& ProgramDomainRef()
{
    static wxString domain = "dravdata";
    return domain;
}

wxString& LogDomainRef()
{
    static wxString domain = "dravdata-log";
    return domain;
}

} // namespace

wxString CatalogTranslation(const wxString& text, const wxString& domain)
{
    const wxTranslations* translations = wxTranslations::Get();
    const wxString* translated =
        translations ? translations->GetTranslatedString(text, domain) : nullptr;
    return translated ? *translated : text;
}

void SetTranslator(TranslateFn fn)
{
    Translator() = std::move(fn);
}

void SetCatalogDomains(const wxString& program, const wxString& logTexts)
{
    ProgramDomainRef() = program;
    LogDomainRef() = logTexts;
}

const wxString& ProgramDomain()
{
    return ProgramDomainRef();
}
const wxString& LogTextDomain()
{
    return LogDomainRef();
}

wxString Tr(const char* text)
{
    return Translator()(wxString::FromUTF8(text), ProgramDomainRef());
}

wxString TrLog(const wxString& text)
{
    // In a gettext catalogue the empty text is the key of the header entry, so a lookup could
    // return that header.
    if (text.empty())
        return text;
    return Translator()(text, LogDomainRef());
}
