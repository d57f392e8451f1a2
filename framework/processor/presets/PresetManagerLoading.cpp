// Loading, stepping, the edited flag, favourites and the browser's rows of PresetManager.
#include "framework/processor/common/Identifiers.h"
#include "framework/processor/parameters/NamedTransactionScope.h"
#include "framework/processor/presets/PresetFile.h"
#include "framework/processor/presets/PresetManager.h"
#include "framework/processor/state/StateSnapshot.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zell
{
namespace
{
// Tolerance of the edited flag, in normalised travel: a knob turned back by hand counts as
// returned.
constexpr float editedTolerance = 5.0e-4f;

// Clamps before narrowing, so a finite value beyond the float range read from a preset file
// becomes plus or minus FLT_MAX in the baseline instead of an infinity.
float toFloatRange (double value)
{
    return (float) juce::jlimit ((double) -FLT_MAX, (double) FLT_MAX, value);
}

// Joins the parameter gestures of a load into one undo step under its name.
class LoadTransaction
{
public:
    // With a null undo manager no scope is opened and the gestures go on as usual. Otherwise the
    // scope lives until this object leaves its block, so the caller's braces decide which gestures
    // join the step.
    LoadTransaction (juce::UndoManager* undoManager, const juce::String& name)
    {
        if (undoManager != nullptr)
            scope.emplace (*undoManager, name);
    }

private:
    std::optional<NamedTransactionScope> scope;
};
} // namespace

juce::String PresetManager::getLoadedPresetName() const
{
    // An absent or empty name property reads as "Default", so a fresh state and an explicit
    // Default load look the same to revert and isEdited.
    const auto name = apvts.state.getProperty (ids::presetName).toString();
    return name.isEmpty() ? juce::String ("Default") : name;
}

void PresetManager::setCurrent (int index, const juce::String& name)
{
    // Index and name are both updated before the broadcast, so listeners never see one without the
    // other.
    currentIndex = index;
    setPresetNameProperty (name);
    sendChangeMessage();
}

bool PresetManager::loadPreset (int index)
{
    // An index of -1 (nothing selected) or one past the end returns false and leaves settings,
    // name and index untouched.
    if (index < 0 || index >= (int) entries.size())
        return false;

    const auto entry = entries[(size_t) index];
    ValueList values;

    if (entry.isFactory)
    {
        // Factory values that are NaN or infinite are left out of the list handed to
        // applyOverDefaults.
        for (const auto& v : factoryPresets[(size_t) entry.factoryIndex].values)
            if (std::isfinite (v.value))
                values.emplace_back (v.parameterId, (double) v.value);
    }
    else
    {
        // A file that cannot be read is not loaded: settings, name and edited flag stay.
        auto contents = readPresetFile (entry.file);
        if (!contents.has_value())
            return false;
        values = std::move (contents->values);
    }

    {
        // The block closes the transaction before setCurrent runs, so the "Load preset" step
        // groups only the gestures of applyOverDefaults and not the name and index update.
        LoadTransaction transaction (undoManager, "Load preset");
        applyOverDefaults (values, entry.isFactory);
    }

    setCurrent (index, entry.name);
    return true;
}

void PresetManager::loadDefault()
{
    {
        LoadTransaction transaction (undoManager, "Load default");
        applyDefaultFile();
    }

    // With no entry selected, the next step starts from the first entry going forward or the last
    // one going back.
    currentIndex = -1;
    setPresetNameProperty ("Default");
    sendChangeMessage();
}

void PresetManager::loadInit()
{
    {
        LoadTransaction transaction (undoManager, "Load init");
        StateSnapshot::resetToDefaults (apvts);
    }

    currentIndex = -1;
    setPresetNameProperty ("Init");
    sendChangeMessage();
}

bool PresetManager::revert()
{
    // Reloads whatever the name property says. "Init" resets to defaults, and the first entry with
    // that name is reloaded. Anything else, "Default" included, loads the Default file. The result
    // is false only when a matching entry's file exists but cannot be read.
    const auto name = getLoadedPresetName();

    if (name == "Init")
    {
        loadInit();
        return true;
    }

    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].name != name)
            continue;

        // A preset whose file is gone no longer exists: fall back to the Default, as for a name
        // that the list has dropped.
        if (!entries[i].isFactory && !entries[i].file.existsAsFile())
            break;

        return loadPreset ((int) i);
    }

    loadDefault();
    return true;
}

bool PresetManager::step (int delta)
{
    const auto n = (int) entries.size();
    if (n == 0)
        return false;

    // C++ % keeps the sign of the dividend, hence the second modulo. With n = 5, wrap(-1) is ((-1
    // % 5) + 5) % 5 = 4, and wrap(7) is 2.
    const auto wrap = [n] (int i) { return ((i % n) + n) % n; };
    // Nothing selected: a positive delta starts at entry 0, a zero or negative one at the last
    // entry. With an entry selected, delta 0 reloads it.
    auto candidate = currentIndex < 0 ? (delta <= 0 ? n - 1 : 0) : wrap (currentIndex + delta);

    // An unreadable file is passed over, so stepping never gets stuck in front of it.
    const auto direction = delta <= 0 ? -1 : 1;
    // At most n attempts visit each entry once, so a list of unreadable files ends in false
    // instead of looping. After a failure the search moves one entry at a time, whatever the size
    // of delta.
    for (int attempt = 0; attempt < n; ++attempt)
    {
        if (loadPreset (candidate))
            return true;
        candidate = wrap (candidate + direction);
    }
    return false;
}

//==============================================================================
bool PresetManager::rebuildBaseline (const juce::String& name)
{
    // The cache is reset first, so a name that matches nothing leaves baselineValid false.
    // isEdited then reports unedited and retries the build on its next call.
    baselineName = name;
    baselineValues.clear();
    baselineValid = false;

    const auto fill = [this] (const ValueList& values)
    {
        for (const auto& [id, value] : values)
            baselineValues[id] = toFloatRange (value);
    };

    if (name == "Init")
    {
        // Init keeps an empty map, so every covered parameter is compared with its default.
        baselineValid = true;
        return true;
    }

    if (name == "Default")
    {
        // When defaultFileValues yields nothing, the map stays empty but still counts as valid, so
        // the defaults become the reference.
        if (const auto values = defaultFileValues())
            fill (*values);
        baselineValid = true;
        return true;
    }

    for (const auto& entry : entries)
    {
        if (entry.name != name)
            continue;

        if (entry.isFactory)
        {
            // Factory values are already floats and need no clamping. Only the first entry with
            // the name is used.
            for (const auto& v : factoryPresets[(size_t) entry.factoryIndex].values)
                if (std::isfinite (v.value))
                    baselineValues[v.parameterId] = v.value;
            baselineValid = true;
            return true;
        }

        // A file entry that cannot be read does not end the search: a later entry with the same
        // name may still supply the baseline.
        if (const auto contents = readPresetFile (entry.file))
        {
            fill (contents->values);
            baselineValid = true;
            return true;
        }
    }
    return false;
}

bool PresetManager::isEdited()
{
    const auto name = getLoadedPresetName();
    // The baseline is rebuilt lazily, only when the loaded name changes or the last build failed.
    if (name != baselineName || !baselineValid)
        rebuildBaseline (name);
    if (!baselineValid)
        return false;

    for (auto* parameter : apvts.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // The bypass and parameters that are not ranged never make a preset count as edited.
        if (ranged == nullptr || !StateSnapshot::covers (*ranged))
            continue;

        const auto listed = baselineValues.find (ranged->getParameterID());
        const auto reference =
            listed != baselineValues.end() ? ranged->convertTo0to1 (listed->second) : ranged->getDefaultValue();

        if (std::abs (reference - ranged->getValue()) > editedTolerance)
            return true;
    }
    return false;
}

//==============================================================================
bool PresetManager::isFavourite (int index) const
{
    const auto key = favouriteKey (index);
    // An empty key never counts as a favourite.
    return key.isNotEmpty() && favourites.contains (key);
}

void PresetManager::setFavourite (int index, bool on)
{
    const auto key = favouriteKey (index);
    if (key.isEmpty())
        return;

    // Other instances share the file: start from what it holds now, so their changes survive.
    const auto before = favourites;
    refreshFavouritesFromFile();

    // This checks the set just reloaded from the file. When nothing needs to change, a change
    // message is still sent if the file brought in other instances' edits.
    if (isFavourite (index) == on)
    {
        if (favourites != before)
            sendChangeMessage();
        return;
    }

    if (on)
        favourites.add (key);
    else
        favourites.removeString (key);

    saveFavourites();
    sendChangeMessage();
}

//==============================================================================
juce::String PresetManager::getCategoryLabel (const PresetInfo& info)
{
    // Entries with an empty category are grouped under "Factory".
    return info.category.isEmpty() ? juce::String ("Factory") : info.category;
}

std::vector<int> PresetManager::search (const juce::String& query) const
{
    const auto trimmed = query.trim();
    if (trimmed.isEmpty())
        return {};

    // A quoted phrase stays one token; its quote characters are dropped so that it matches the
    // phrase itself.
    auto tokens = juce::StringArray::fromTokens (trimmed, " ", "\"");
    // Example: the query warm "big pad" gives the tokens warm and big pad.
    for (auto& token : tokens)
        token = token.removeCharacters ("\"");

    std::vector<int> hits;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        // The fields are joined with spaces, so a token can span two of them. "pad strings"
        // matches the name "Big Pad" in the category "Strings".
        const auto text = entry.name + " " + entry.category + " " + entry.description;

        const auto matches = std::all_of (tokens.begin(), tokens.end(),
                                          [&text] (const juce::String& token)
                                          { return token.isEmpty() || text.containsIgnoreCase (token); });
        if (matches)
            hits.push_back ((int) i);
    }
    return hits;
}

std::vector<PresetManager::BrowserRow> PresetManager::getBrowserRows (const juce::String& query) const
{
    std::vector<BrowserRow> rows;

    if (query.trim().isNotEmpty())
    {
        auto hits = search (query);
        // A stable partition moves favourites to the front while each group keeps list order.
        std::stable_partition (hits.begin(), hits.end(), [this] (int i) { return isFavourite (i); });

        const auto count = (int) hits.size();
        // The header row carries index -1. One hit reads "1 preset", three read "3 presets".
        rows.push_back ({ true,
                          count == 0 ? juce::String ("No presets match")
                                     : juce::String (count) + (count == 1 ? " preset" : " presets"),
                          -1 });
        for (auto i : hits)
            rows.push_back ({ false, entries[(size_t) i].name, i });
        return rows;
    }

    // Without a query, the Favourites section appears only when some entry is a favourite. Each
    // favourite shows again under its category.
    bool headerAdded = false;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (!isFavourite ((int) i))
            continue;
        if (!headerAdded)
            rows.push_back ({ true, "Favourites", -1 });
        headerAdded = true;
        rows.push_back ({ false, entries[i].name, (int) i });
    }

    juce::StringArray labels;
    for (const auto& entry : entries)
        labels.addIfNotAlreadyThere (getCategoryLabel (entry));

    for (const auto& label : labels)
    {
        rows.push_back ({ true, label, -1 });
        for (size_t i = 0; i < entries.size(); ++i)
            if (getCategoryLabel (entries[i]) == label)
                rows.push_back ({ false, entries[i].name, (int) i });
    }
    return rows;
}
} // namespace zell
