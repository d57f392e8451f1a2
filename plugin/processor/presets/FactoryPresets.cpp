/*
 * Builds the factory preset list from a constant table of records, each holding a name, a
 * category, up to six parameter settings and a description. factoryPresets copies the records in
 * table order into framework presets, keeping only the filled setting slots. A setting names its
 * parameter by the address of the shared ID string, which is dereferenced only when the list is
 * built. Choices are stored as their index as a float and toggles as 1, the same real-unit form
 * the host writes.
 */
#include "plugin/processor/presets/FactoryPresets.h"
#include "plugin/processor/parameters/Choices.h"
#include "plugin/processor/parameters/ParameterIds.h"

namespace quell
{
namespace
{
// Choice indices follow the enum order, which is also the order of the choice lists:
// Mode::wideBand is index 1, so wideBand is 1.0f, and Detection::absolute is 0.0f.
constexpr float wideBand = choiceValue (Mode::wideBand);
constexpr float absolute = choiceValue (Detection::absolute);
// A toggle's on value; used for External Sidechain.
constexpr float on = 1.0f;

// One parameter change of a preset, in the parameter's real units.
struct Setting
{
    const juce::String* id = nullptr; // null past a preset's last setting
    float value = 0.0f;
};

struct PresetRecord
{
    const char* name;
    const char* category;
    // Six slots, the most any record uses (Bass Clank Queller and Key Out the Top fill all six). A
    // record listing fewer leaves the rest at their defaults, with a null id.
    Setting settings[6];
    const char* description;
};

// Values in real units. A preset lists only what it changes: everything else loads at its default.
// Only addresses and literals, so the table is complete before any code runs.
constexpr PresetRecord presetTable[] = {
    { "Female Vocal",
      "Vocals",
      { { &ids::frequency, 7000.0f }, { &ids::threshold, -28.0f }, { &ids::range, 8.0f } },
      "" },
    { "Male Vocal",
      "Vocals",
      { { &ids::frequency, 5000.0f }, { &ids::threshold, -30.0f }, { &ids::range, 8.0f } },
      "" },
    { "Podcast Voice",
      "Vocals",
      { { &ids::mode, wideBand }, { &ids::frequency, 5500.0f }, { &ids::threshold, -32.0f }, { &ids::range, 7.0f } },
      "Calms harsh S sounds on a spoken voice at 5.5 kHz, up to 7 dB. Wide Band mode turns the whole voice down "
      "a little, which sounds natural on speech." },
    { "Harsh Sibilance",
      "Vocals",
      { { &ids::frequency, 6000.0f }, { &ids::threshold, -38.0f }, { &ids::range, 14.0f }, { &ids::release, 80.0f } },
      "" },
    { "Gentle Air",
      "Vocals",
      { { &ids::frequency, 9000.0f }, { &ids::threshold, -24.0f }, { &ids::range, 5.0f } },
      "" },
    { "Wide Top Softener",
      "Vocals",
      { { &ids::mode, wideBand }, { &ids::frequency, 6000.0f }, { &ids::threshold, -26.0f }, { &ids::range, 3.0f } },
      "Softens a bright vocal: the whole signal dips slightly (up to 3 dB) when the top end gets sharp. For a "
      "gentler touch lower Range." },
    { "Cymbal Queller",
      "Drums",
      { { &ids::frequency, 8000.0f },
        { &ids::threshold, -26.0f },
        { &ids::range, 6.0f },
        { &ids::detection, absolute },
        { &ids::release, 120.0f } },
      "" },
    { "Hi-Hat Harshness",
      "Drums",
      { { &ids::frequency, 8500.0f }, { &ids::threshold, -22.0f }, { &ids::range, 5.0f } },
      "Takes the edge off a piercing hi-hat or overhead: only the part above 8.5 kHz is turned down, by up to "
      "5 dB." },
    { "Master Brightness Queller",
      "Mastering",
      { { &ids::frequency, 6500.0f }, { &ids::threshold, -34.0f }, { &ids::range, 3.0f }, { &ids::release, 100.0f } },
      "Takes the sting out of a bright finished mix: only the part above 6.5 kHz is turned down, by up to 3 dB, "
      "and only when the highs jump out of the music (Relative detection, so it works at any loudness)." },
    { "Parallel Light De-ess",
      "Mix",
      { { &ids::frequency, 6000.0f }, { &ids::threshold, -34.0f }, { &ids::range, 12.0f }, { &ids::mix, 60.0f } },
      "Softens S sounds without removing them: a strong de-ess (up to 12 dB) blended 60 % with the untouched "
      "voice. Good on a vocal stack or a bus, where a full de-ess would sound lispy." },
    { "Acoustic Guitar Zing",
      "Guitar",
      { { &ids::frequency, 7000.0f },
        { &ids::frequencyHigh, 14000.0f },
        { &ids::threshold, -32.0f },
        { &ids::range, 5.0f },
        { &ids::release, 80.0f } },
      "Calms the harsh zing of steel strings and pick attack between 7 and 14 kHz, by up to 5 dB. The body of "
      "the guitar is not touched." },
    { "Bass Clank Queller",
      "Bass",
      { { &ids::frequency, 2500.0f },
        { &ids::frequencyHigh, 5000.0f },
        { &ids::threshold, -30.0f },
        { &ids::range, 6.0f },
        { &ids::release, 50.0f },
        { &ids::lookahead, 1.0f } },
      "Turns down fret clank and slap clicks between 2.5 and 5 kHz, by up to 6 dB, quickly. The low notes are "
      "not touched." },
    { "Key Out the Top",
      "Creative",
      { { &ids::frequency, 8000.0f },
        { &ids::threshold, -40.0f },
        { &ids::range, 12.0f },
        { &ids::detection, absolute },
        { &ids::release, 150.0f },
        { &ids::externalSc, on } },
      "Needs a key signal: put this on a pad, synth or guitar and route the vocal (or a hi-hat) to this plugin's "
      "sidechain input. Whenever the key has bright content, the top end above 8 kHz of this track dips by up "
      "to 12 dB and leaves room for it. Without a key signal nothing happens." },
};
} // namespace

// A new vector is built on each call, in the table's order.
std::vector<zell::FactoryPreset> factoryPresets()
{
    std::vector<zell::FactoryPreset> presets;
    for (const auto& record : presetTable)
    {
        zell::FactoryPreset preset;
        preset.name = record.name;
        preset.category = record.category;
        // Walks all six slots instead of stopping at the first null id, so any null slot is
        // skipped. For example, Female Vocal yields three values.
        for (const auto& setting : record.settings)
            if (setting.id != nullptr)
                preset.values.push_back ({ *setting.id, setting.value });
        // Descriptions are decoded as UTF-8.
        preset.description = juce::String::fromUTF8 (record.description);
        presets.push_back (std::move (preset));
    }
    return presets;
}
} // namespace quell
