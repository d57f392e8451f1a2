#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zell::test
{
// Points HOME (and so the documents folder and the trash) at a fresh temporary folder for the
// life of the object, so tests never touch the real ones.
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
    {
        home = juce::File::createTempFile ("home");
        home.createDirectory();
        saveVariable ("HOME");
        saveVariable ("XDG_DATA_HOME");
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_DATA_HOME");
    }

    ~ScopedTemporaryHome()
    {
        for (const auto& [name, value] : saved)
        {
            if (value.has_value())
                ::setenv (name.c_str(), value->c_str(), 1);
            else
                ::unsetenv (name.c_str());
        }
        home.deleteRecursively();
    }

    juce::File home;

private:
    void saveVariable (const char* name)
    {
        const auto* value = std::getenv (name);
        saved.emplace_back (name, value != nullptr ? std::optional<std::string> (value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
} // namespace zell::test
