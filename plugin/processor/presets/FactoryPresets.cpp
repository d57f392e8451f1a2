#include "plugin/processor/QuellProcessor.h"
#include "plugin/processor/parameters/Choices.h"
#include "plugin/processor/parameters/ParameterIds.h"

namespace quell
{
namespace
{
constexpr float wideBand = choiceValue (Mode::wideBand);
constexpr float absolute = choiceValue (Detection::absolute);
constexpr float on = 1.0f;

// The factory presets in the making. A preset lists only what it changes: everything else loads at its default.
struct PresetList
{
    std::vector<zell::FactoryPreset> presets;

    void add (const char* name, const char* category,
              std::initializer_list<std::pair<const juce::String&, float>> values, const char* description)
    {
        zell::FactoryPreset preset;
        preset.name = name;
        preset.category = category;
        for (const auto& [id, value] : values)
            preset.values.push_back ({ id, value });
        preset.description = juce::String::fromUTF8 (description);
        presets.push_back (std::move (preset));
    }
};

// Values in real units.
void addVocalPresets (PresetList& list)
{
    list.add ("Female Vocal", "Vocals",
              { { ids::frequency, 7000.0f }, { ids::threshold, -28.0f }, { ids::range, 8.0f } }, "");
    list.add ("Male Vocal", "Vocals", { { ids::frequency, 5000.0f }, { ids::threshold, -30.0f }, { ids::range, 8.0f } },
              "");
    list.add (
        "Podcast Voice", "Vocals",
        { { ids::mode, wideBand }, { ids::frequency, 5500.0f }, { ids::threshold, -32.0f }, { ids::range, 7.0f } },
        "Calms harsh S sounds on a spoken voice at 5.5 kHz, up to 7 dB. Wide Band mode turns the whole voice down "
        "a little, which sounds natural on speech.");
    list.add (
        "Harsh Sibilance", "Vocals",
        { { ids::frequency, 6000.0f }, { ids::threshold, -38.0f }, { ids::range, 14.0f }, { ids::release, 80.0f } },
        "");
    list.add ("Gentle Air", "Vocals", { { ids::frequency, 9000.0f }, { ids::threshold, -24.0f }, { ids::range, 5.0f } },
              "");
    list.add (
        "Wide Top Softener", "Vocals",
        { { ids::mode, wideBand }, { ids::frequency, 6000.0f }, { ids::threshold, -26.0f }, { ids::range, 3.0f } },
        "Softens a bright vocal: the whole signal dips slightly (up to 3 dB) when the top end gets sharp. For a "
        "gentler touch lower Range.");
}

void addInstrumentPresets (PresetList& list)
{
    list.add ("Cymbal Queller", "Drums",
              { { ids::frequency, 8000.0f },
                { ids::threshold, -26.0f },
                { ids::range, 6.0f },
                { ids::detection, absolute },
                { ids::release, 120.0f } },
              "");
    list.add ("Hi-Hat Harshness", "Drums",
              { { ids::frequency, 8500.0f }, { ids::threshold, -22.0f }, { ids::range, 5.0f } },
              "Takes the edge off a piercing hi-hat or overhead: only the part above 8.5 kHz is turned down, by up to "
              "5 dB.");
    list.add (
        "Master Brightness Queller", "Mastering",
        { { ids::frequency, 6500.0f }, { ids::threshold, -34.0f }, { ids::range, 3.0f }, { ids::release, 100.0f } },
        "Takes the sting out of a bright finished mix: only the part above 6.5 kHz is turned down, by up to 3 dB, "
        "and only when the highs jump out of the music (Relative detection, so it works at any loudness).");
    list.add ("Parallel Light De-ess", "Mix",
              { { ids::frequency, 6000.0f }, { ids::threshold, -34.0f }, { ids::range, 12.0f }, { ids::mix, 60.0f } },
              "Softens S sounds without removing them: a strong de-ess (up to 12 dB) blended 60 % with the untouched "
              "voice. Good on a vocal stack or a bus, where a full de-ess would sound lispy.");
    list.add ("Acoustic Guitar Zing", "Guitar",
              { { ids::frequency, 7000.0f },
                { ids::frequencyHigh, 14000.0f },
                { ids::threshold, -32.0f },
                { ids::range, 5.0f },
                { ids::release, 80.0f } },
              "Calms the harsh zing of steel strings and pick attack between 7 and 14 kHz, by up to 5 dB. The body of "
              "the guitar is not touched.");
    list.add ("Bass Clank Queller", "Bass",
              { { ids::frequency, 2500.0f },
                { ids::frequencyHigh, 5000.0f },
                { ids::threshold, -30.0f },
                { ids::range, 6.0f },
                { ids::release, 50.0f },
                { ids::lookahead, 1.0f } },
              "Turns down fret clank and slap clicks between 2.5 and 5 kHz, by up to 6 dB, quickly. The low notes are "
              "not touched.");
    list.add (
        "Key Out the Top", "Creative",
        { { ids::frequency, 8000.0f },
          { ids::threshold, -40.0f },
          { ids::range, 12.0f },
          { ids::detection, absolute },
          { ids::release, 150.0f },
          { ids::externalSc, on } },
        "Needs a key signal: put this on a pad, synth or guitar and route the vocal (or a hi-hat) to this plugin's "
        "sidechain input. Whenever the key has bright content, the top end above 8 kHz of this track dips by up "
        "to 12 dB and leaves room for it. Without a key signal nothing happens.");
}
} // namespace

std::vector<zell::FactoryPreset> QuellProcessor::makeFactoryPresets()
{
    PresetList list;
    addVocalPresets (list);
    addInstrumentPresets (list);
    return std::move (list.presets);
}
} // namespace quell
