#pragma once

// A named setting with a built-in default, read through three layers: the
// user store, the installation settings, the default. Writing goes to the
// user store only.

#include <wx/string.h>

template <typename T> class ConfigKey
{
public:
    ConfigKey(const char* name, T defaultValue) : m_name(name), m_default(std::move(defaultValue))
    {
    }

    /// The user's value if it exists and reads as T (unless skipUser), else
    /// the installation's, else the built-in default.
    T Read(bool skipUser = false) const;
    void Write(const T& value) const;

    const wxString& Name() const { return m_name; }
    const T& Default() const { return m_default; }

private:
    wxString m_name;
    T m_default;
};

using BoolKey = ConfigKey<bool>;
using IntKey = ConfigKey<long>;
using StringKey = ConfigKey<wxString>;

extern template class ConfigKey<bool>;
extern template class ConfigKey<long>;
extern template class ConfigKey<wxString>;
