/*
 * Resolves a typed setting through the user store, then the installation settings, then the
 * default. The ReadUser, ReadInstall and WriteUser overloads are chosen by T, so the template
 * bodies stay the same for the three types.
 */
#include "app/core/config_key.h"

#include "app/core/install_settings.h"
#include "app/core/user_settings.h"

#include <wx/config.h>

namespace {

// The user store keeps booleans as 0 and 1; anything that is not an integer
// counts as absent so the next layer decides.
bool ReadUser(const wxString& key, bool& value)
{
    wxConfigBase* store = UserSettings();
    long number = 0;
    // A stored 0 still returns true, with value false, so a user's "off" beats an installation's
    // "on".
    if (!store->HasEntry(key) || !store->Read(key, &number))
        return false;
    value = number != 0;
    return true;
}

bool ReadUser(const wxString& key, long& value)
{
    wxConfigBase* store = UserSettings();
    return store->HasEntry(key) && store->Read(key, &value);
}

bool ReadUser(const wxString& key, wxString& value)
{
    wxConfigBase* store = UserSettings();
    return store->HasEntry(key) && store->Read(key, &value);
}

bool ReadInstall(const wxString& key, bool& value)
{
    return ReadInstallBool(key, value);
}
bool ReadInstall(const wxString& key, long& value)
{
    return ReadInstallLong(key, value);
}
bool ReadInstall(const wxString& key, wxString& value)
{
    return ReadInstallString(key, value);
}

void WriteUser(const wxString& key, bool value)
{
    // Written as a number because ReadUser for booleans reads a long back.
    UserSettings()->Write(key, long(value ? 1 : 0));
}
void WriteUser(const wxString& key, long value)
{
    UserSettings()->Write(key, value);
}
void WriteUser(const wxString& key, const wxString& value)
{
    UserSettings()->Write(key, value);
}

} // namespace

template <typename T> T ConfigKey<T>::Read(bool skipUser) const
{
    T value{};
    if (!skipUser && ReadUser(m_name, value))
        return value;
    if (ReadInstall(m_name, value))
        return value;
    return m_default;
}

template <typename T> void ConfigKey<T>::Write(const T& value) const
{
    WriteUser(m_name, value);
}

// The bodies of Read and Write are visible only here, so a further T needs its own instantiation
// line or it will not link.
template class ConfigKey<bool>;
template class ConfigKey<long>;
template class ConfigKey<wxString>;
