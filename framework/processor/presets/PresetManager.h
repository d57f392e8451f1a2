#pragma once

#include "framework/processor/presets/FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <optional>
#include <vector>

namespace zell
{
// The presets of one plug-in instance: the factory presets, the user's preset files, the user's
// Default, the favourites, loading and browsing. Message thread only. The files live in
// <documents>/"Corvel Engineering"/<plug-in name>: user presets in "Presets", plus
// "Default.zellpreset" and "Favourites.txt". Folders are created only when something is written.
class PresetManager : public juce::ChangeBroadcaster
{
public:
    struct PresetInfo
    {
        juce::String name;
        juce::String category; // "User" for user files
        bool isFactory = false;
        int factoryIndex = -1; // into factoryPresets; -1 for user presets
        juce::File file;       // the user preset's file; empty for factory presets
        juce::String description;
    };

    struct BrowserRow
    {
        bool isHeader = false;
        juce::String text;
        int presetIndex = -1; // into entries; -1 for headers
    };

    // Each load is one undo step on undoManager (none when it is null).
    PresetManager (juce::AudioProcessorValueTreeState& apvts, juce::UndoManager* undoManager,
                   const juce::String& pluginName, std::vector<FactoryPreset> factoryPresets);

    //==============================================================================
    // Storage
    juce::File getRootFolder() const;
    juce::File getUserPresetsFolder() const;
    bool hasUserDefault() const;

    // Rebuilds entries from the factory list and the "Presets" folder; change message.
    void rescan();

    // Writes the current settings as a user preset and makes it the loaded one. False, with the
    // list, the state and the favourites unchanged, when the name is empty after cleaning or the
    // file cannot be written.
    bool saveUserPreset (const juce::String& name, const juce::String& description);
    bool saveAsDefault();
    // Moves the Default file to the trash; true when there is none.
    bool resetDefaultToInit();
    bool renameUserPreset (int index, const juce::String& newName);
    // Moves the preset's file to the trash; on failure the file, the list and the favourites stay.
    // Deleting the loaded preset makes "Default" the loaded name, unless another entry has its name.
    bool deleteUserPreset (int index);

    // Parameter defaults, then the Default file's values; no undo transaction, no change message.
    void applyDefaultFile();
    void loadFavourites();
    void saveFavourites();

    // "F:" or "U:" and the entry's name; empty for an index outside entries.
    juce::String favouriteKey (int index) const;

    // The file-name form of a preset name: trimmed, without the characters that a file name on
    // any desktop system rejects, path separators, control characters and leading dots (a hidden
    // file), at most 128 characters and short enough for the file system. Empty means the name
    // cannot be used.
    static juce::String makeLegalPresetName (const juce::String& name);

    //==============================================================================
    // Loading and browsing. Each load is one undo step named "Load preset", "Load default" or
    // "Load init"; a load that changes nothing records none.

    // False, with the settings, the loaded name and the edited flag unchanged, when index is
    // outside entries or the user file cannot be read or parsed.
    bool loadPreset (int index);
    void loadDefault();
    void loadInit();
    bool revert();
    bool step (int delta);
    void setCurrent (int index, const juce::String& name);
    juce::String getLoadedPresetName() const;
    bool isEdited();
    bool rebuildBaseline (const juce::String& name);

    bool isFavourite (int index) const;
    void setFavourite (int index, bool on);

    std::vector<int> search (const juce::String& query) const;
    std::vector<BrowserRow> getBrowserRows (const juce::String& query) const;
    static juce::String getCategoryLabel (const PresetInfo& info);

private:
    juce::AudioProcessorValueTreeState& apvts;
    juce::UndoManager* undoManager;
    juce::String pluginName;
    juce::String baselineName;
    bool baselineValid = false;
    std::map<juce::String, float> baselineValues;

public:
    std::vector<FactoryPreset> factoryPresets;
    std::vector<PresetInfo> entries; // factory presets in order, then the user files
    juce::StringArray favourites;
    int currentIndex = -1; // the loaded preset in entries; -1 for Default, Init or an unknown name

private:
    using ValueList = std::vector<std::pair<juce::String, double>>;

    juce::ValueTree makePresetTree (bool withDescription, const juce::String& description) const;
    bool writePresetFile (const juce::File& file, const juce::ValueTree& tree) const;
    juce::File getDefaultFile() const;
    juce::File getFavouritesFile() const;
    void setPresetNameProperty (const juce::String& name);
    // Before a change: take the favourites another instance may have written since, but keep
    // the ones in memory when the file cannot be read at all.
    void refreshFavouritesFromFile();
    // Sets every parameter but "bypass" to its default overlaid with values, as one pass of
    // complete gestures, so no parameter passes through its default on the way. With
    // listedBypassApplies (a factory list, which is applied unchanged) a "bypass" in values is set
    // too; the bypass has no default to return to, so it moves only when values name it.
    void applyOverDefaults (const ValueList& values, bool listedBypassApplies);
    std::optional<ValueList> defaultFileValues() const;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace zell
