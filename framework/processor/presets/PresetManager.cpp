#include "framework/processor/presets/PresetManager.h"

#include "framework/platform/AtomicFileWrite.h"
#include "framework/platform/Trash.h"
#include "framework/processor/common/Identifiers.h"
#include "framework/processor/common/Version.h"
#include "framework/processor/presets/PresetFile.h"
#include "framework/processor/state/StateSnapshot.h"

#include <algorithm>
#include <cfloat>

namespace zell
{
namespace
{
const juce::String presetExtension{ ".zellpreset" };
constexpr int presetFormatVersion = 1;

// Names are built into paths by hand: getChildFile would read a leading "~" or "/" as a path
// of its own.
juce::File childNamed (const juce::File& folder, const juce::String& fileName)
{
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
}

bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

bool containsControlCharacter (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (isControlCharacter (*p))
            return true;
    return false;
}

// Presets were designed for a file system that ignores letter case; these lookups keep that
// behaviour where names meet files.
std::vector<juce::File> childrenNamedIgnoringCase (const juce::File& folder, const juce::String& fileName)
{
    std::vector<juce::File> found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getFileName().equalsIgnoreCase (fileName))
            found.push_back (entry.getFile());
    return found;
}

bool sameFilePath (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName() == b.getFullPathName();
}

// One key a line (CR LF, LF or CR); blank lines are dropped, the others kept as they are.
// Nothing when the file is missing or is not text.
std::optional<juce::StringArray> readFavouritesFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.existsAsFile() || !file.loadFileAsData (data))
        return std::nullopt;

    const auto text = decodeTextFile (data.getData(), data.getSize());
    if (!text.has_value())
        return std::nullopt;

    juce::StringArray keys;
    auto p = text->getCharPointer();
    while (!p.isEmpty())
    {
        const auto start = p;
        while (!p.isEmpty() && *p != '\r' && *p != '\n')
            ++p;

        const juce::String line (start, p);
        if (line.trim().isNotEmpty())
            keys.add (line);

        if (*p == '\r')
            ++p;
        if (*p == '\n')
            ++p;
    }
    return keys;
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state, juce::UndoManager* um,
                              const juce::String& name, std::vector<FactoryPreset> presets)
    : apvts (state)
    , undoManager (um)
    , pluginName (name)
    , factoryPresets (std::move (presets))
{
    rescan();
    loadFavourites();

    // A new instance starts from the user's Default with nothing to undo.
    if (getDefaultFile().existsAsFile())
    {
        applyDefaultFile();

        if (undoManager != nullptr)
            undoManager->clearUndoHistory();
    }
}

//==============================================================================
juce::File PresetManager::getRootFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Corvel Engineering")
        .getChildFile (pluginName);
}

juce::File PresetManager::getUserPresetsFolder() const
{
    return getRootFolder().getChildFile ("Presets");
}

juce::File PresetManager::getDefaultFile() const
{
    return getRootFolder().getChildFile ("Default" + presetExtension);
}

juce::File PresetManager::getFavouritesFile() const
{
    return getRootFolder().getChildFile ("Favourites.txt");
}

bool PresetManager::hasUserDefault() const
{
    return getDefaultFile().existsAsFile();
}

juce::String PresetManager::makeLegalPresetName (const juce::String& name)
{
    auto legal = juce::File::createLegalFileName (name.trim());

    // Line breaks would split a favourites key; other control characters have no place in a
    // file name either.
    juce::String cleaned;
    for (auto p = legal.getCharPointer(); !p.isEmpty(); ++p)
        if (!isControlCharacter (*p))
            cleaned += *p;
    legal = cleaned.trim();

    // A leading dot makes a hidden file, which no file manager shows ("..x" would be the same).
    while (legal.startsWithChar ('.'))
        legal = legal.substring (1).trimStart();

    // At most 128 characters, as everywhere, and also no more than this file system's 255 bytes
    // for the file name with its extension.
    constexpr size_t maxFileNameBytes = 255;
    while (legal.isNotEmpty() && legal.getNumBytesAsUTF8() + (size_t) presetExtension.length() > maxFileNameBytes)
        legal = legal.dropLastCharacters (1);

    return legal.trimEnd();
}

juce::String PresetManager::favouriteKey (int index) const
{
    if (index < 0 || index >= (int) entries.size())
        return {};

    const auto& entry = entries[(size_t) index];

    // A name with a line break (a file renamed outside the plug-in) cannot be a line of the
    // favourites file, so it cannot be a favourite.
    if (containsControlCharacter (entry.name))
        return {};

    return (entry.isFactory ? "F:" : "U:") + entry.name;
}

void PresetManager::setPresetNameProperty (const juce::String& name)
{
    apvts.state.setProperty (ids::presetName, name, nullptr);
}

//==============================================================================
void PresetManager::rescan()
{
    entries.clear();
    baselineValid = false;

    for (size_t i = 0; i < factoryPresets.size(); ++i)
    {
        const auto& preset = factoryPresets[i];
        entries.push_back ({ preset.name, preset.category, true, (int) i, {}, preset.description });
    }

    const auto folder = getUserPresetsFolder();
    if (folder.isDirectory())
    {
        std::vector<juce::File> files;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            if (entry.getFile().getFileName().endsWithIgnoreCase (presetExtension))
                files.push_back (entry.getFile());

        std::sort (files.begin(), files.end(),
                   [] (const juce::File& a, const juce::File& b)
                   {
                       const auto order = a.getFullPathName().compareIgnoreCase (b.getFullPathName());
                       // Names that differ only in case can coexist here; keep their order fixed.
                       return order != 0 ? order < 0 : a.getFullPathName() < b.getFullPathName();
                   });

        for (const auto& file : files)
        {
            const auto contents = readPresetFile (file);
            const auto fileName = file.getFileName();
            entries.push_back ({ fileName.dropLastCharacters (presetExtension.length()), "User", false, -1, file,
                                 contents.has_value() ? contents->description : juce::String() });
        }
    }

    const auto loadedName = getLoadedPresetName();
    currentIndex = -1;
    for (int i = (int) entries.size(); --i >= 0;)
    {
        if (entries[(size_t) i].name == loadedName)
        {
            currentIndex = i;
            break;
        }
    }

    sendChangeMessage();
}

//==============================================================================
juce::ValueTree PresetManager::makePresetTree (bool withDescription, const juce::String& description) const
{
    auto tree = StateSnapshot::capture (apvts);
    tree.setProperty ("plugin", pluginName, nullptr);
    tree.setProperty ("formatVersion", presetFormatVersion, nullptr);
    if (withDescription && description.isNotEmpty())
        tree.setProperty ("description", description, nullptr);
    tree.setProperty (ids::savedBy, versionString(), nullptr);
    return tree;
}

bool PresetManager::writePresetFile (const juce::File& file, const juce::ValueTree& tree) const
{
    const auto bytes = presetFileBytes (tree);
    return bytes.getSize() > 0 && platform::replaceFileAtomically (file, bytes.getData(), bytes.getSize());
}

bool PresetManager::saveUserPreset (const juce::String& name, const juce::String& description)
{
    const auto legal = makeLegalPresetName (name);
    if (legal.isEmpty())
        return false;

    const auto folder = getUserPresetsFolder();
    if (!folder.createDirectory().wasOk())
        return false;

    const auto target = childNamed (folder, legal + presetExtension);

    // Saving "vox" over "Vox" replaces that preset, as it would where case does not count. The
    // existing file is replaced in place first and only then takes the new spelling, so no step
    // leaves the preset missing.
    auto destination = target;
    if (!target.exists() && !target.isSymbolicLink())
        for (const auto& variant : childrenNamedIgnoringCase (folder, target.getFileName()))
            if (variant.existsAsFile())
            {
                destination = variant;
                break;
            }

    if (!writePresetFile (destination, makePresetTree (true, description)))
        return false;

    auto savedName = legal;
    if (!sameFilePath (destination, target) && !destination.moveFileTo (target))
        savedName = destination.getFileName().dropLastCharacters (presetExtension.length());

    setPresetNameProperty (savedName);
    rescan();
    return true;
}

bool PresetManager::saveAsDefault()
{
    const auto tree = makePresetTree (false, {});

    if (!getRootFolder().createDirectory().wasOk())
        return false;
    if (!writePresetFile (getDefaultFile(), tree))
        return false;

    baselineValid = false;
    return true;
}

bool PresetManager::resetDefaultToInit()
{
    baselineValid = false;
    return platform::moveToTrash (getDefaultFile());
}

bool PresetManager::renameUserPreset (int index, const juce::String& newName)
{
    if (index < 0 || index >= (int) entries.size() || entries[(size_t) index].isFactory)
        return false;

    const auto legal = makeLegalPresetName (newName);
    if (legal.isEmpty())
        return false;

    const auto source = entries[(size_t) index].file;
    const auto oldName = entries[(size_t) index].name;
    const auto folder = source.getParentDirectory();
    const auto target = childNamed (folder, legal + presetExtension);

    // A name that differs only in letter case counts as taken, the preset's own name included.
    if (target.exists() || target.isSymbolicLink() || !childrenNamedIgnoringCase (folder, target.getFileName()).empty())
        return false;

    if (!source.existsAsFile() || !source.moveFileTo (target))
        return false;

    // Every occurrence, in place: a stale copy of the old key would make a later preset saved
    // under the old name a favourite.
    refreshFavouritesFromFile();
    auto favouriteRenamed = false;
    for (auto& key : favourites)
    {
        if (key == "U:" + oldName)
        {
            key = "U:" + legal;
            favouriteRenamed = true;
        }
    }
    if (favouriteRenamed)
        saveFavourites();

    if (apvts.state.getProperty (ids::presetName).toString() == oldName)
        setPresetNameProperty (legal);

    rescan();
    return true;
}

bool PresetManager::deleteUserPreset (int index)
{
    if (index < 0 || index >= (int) entries.size() || entries[(size_t) index].isFactory)
        return false;

    const auto entry = entries[(size_t) index];
    const auto moved = platform::moveToTrash (entry.file);

    // The settings no longer belong to any preset: the header shows "Default", which Revert
    // loads and the edited mark compares with, unless another entry carries the name.
    if (moved && getLoadedPresetName() == entry.name)
    {
        auto stillListed = false;
        for (size_t i = 0; i < entries.size(); ++i)
            stillListed = stillListed || (i != (size_t) index && entries[i].name == entry.name);
        if (!stillListed)
            setPresetNameProperty ("Default");
    }

    if (moved)
    {
        refreshFavouritesFromFile();
        const auto key = "U:" + entry.name;
        if (favourites.contains (key))
        {
            favourites.removeString (key);
            saveFavourites();
        }
    }

    rescan();
    return moved;
}

//==============================================================================
void PresetManager::loadFavourites()
{
    favourites = readFavouritesFile (getFavouritesFile()).value_or (juce::StringArray());
}

void PresetManager::refreshFavouritesFromFile()
{
    if (auto keys = readFavouritesFile (getFavouritesFile()))
        favourites = std::move (*keys);
}

void PresetManager::saveFavourites()
{
    if (!getRootFolder().createDirectory().wasOk())
        return;

    juce::String text;
    for (const auto& key : favourites)
        text << key << "\r\n";
    if (favourites.isEmpty())
        text = "\r\n";

    // A failed write keeps the change in memory; nothing is reported.
    platform::replaceFileAtomically (getFavouritesFile(), text.toRawUTF8(), text.getNumBytesAsUTF8());
}

//==============================================================================
std::optional<PresetManager::ValueList> PresetManager::defaultFileValues() const
{
    if (auto contents = readPresetFile (getDefaultFile()))
        return std::move (contents->values);
    return std::nullopt;
}

void PresetManager::applyOverDefaults (const ValueList& values, bool listedBypassApplies)
{
    juce::ValueTree target (ids::snapshot);

    const auto bypassListed =
        listedBypassApplies &&
        std::any_of (values.begin(), values.end(), [] (const auto& pair) { return pair.first == ids::bypass; });

    for (auto* parameter : apvts.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || (!StateSnapshot::covers (*ranged) && !bypassListed))
            continue;

        juce::ValueTree child (ids::param);
        child.setProperty (ids::id, ranged->getParameterID(), nullptr);
        child.setProperty (ids::value, (double) ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
        target.appendChild (child, nullptr);
    }

    for (const auto& [id, value] : values)
    {
        auto child = target.getChildWithProperty (ids::id, id);
        // Beyond the float range a value would turn infinite on its way to the parameter; it
        // lands on the range's end all the same.
        if (child.isValid())
            child.setProperty (ids::value, juce::jlimit ((double) -FLT_MAX, (double) FLT_MAX, value), nullptr);
    }

    StateSnapshot::apply (apvts, target,
                          bypassListed ? StateSnapshot::Bypass::applied : StateSnapshot::Bypass::skipped);
}

void PresetManager::applyDefaultFile()
{
    applyOverDefaults (defaultFileValues().value_or (ValueList{}), false);
}
} // namespace zell
