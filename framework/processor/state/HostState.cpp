#include "framework/processor/state/HostState.h"

#include <cmath>
#include <vector>

#include "framework/processor/common/Identifiers.h"
#include "framework/processor/common/Version.h"
#include "framework/processor/state/StateValues.h"
#include "framework/processor/state/StrictUtf8.h"
#include "framework/processor/state/UntrustedXml.h"

namespace zell
{
namespace
{
constexpr juce::uint32 xmlChunkMagic = 0x21324356; // "VC2!"
constexpr int chunkHeaderBytes = 8;

// The wrapper's rules: more than the header, the magic, and a length that is neither 0 nor has its
// top bit set. A length past the end reads only the bytes present.
std::unique_ptr<juce::XmlElement> xmlFromChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= chunkHeaderBytes)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != xmlChunkMagic)
        return nullptr;

    const auto storedLength = juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength == 0 || (storedLength & 0x80000000u) != 0)
        return nullptr;

    const auto textBytes = juce::jmin (sizeInBytes - chunkHeaderBytes, (int) storedLength);

    // Text that is not valid UTF-8 would have every reader (ours and JUCE's parser) run past its end.
    if (!strictUtf8Length (bytes + chunkHeaderBytes, (size_t) textBytes).has_value())
        return nullptr;

    return parseUntrustedXml (juce::String::fromUTF8 (bytes + chunkHeaderBytes, textBytes));
}

int storedVersionOf (const juce::ValueTree& tree)
{
    // Absent or not a number: a state from before versions were stored.
    const auto version = finiteNumberIn (tree.getProperty (ids::stateVersion)).value_or (0.0);
    return (int) juce::jlimit ((double) HostState::oldestUpgradableVersion, (double) HostState::currentVersion,
                               std::floor (version));
}
} // namespace

void HostState::arrangeParameterChildren (juce::ValueTree& state, const juce::AudioProcessor& processor)
{
    std::vector<juce::ValueTree> arranged;

    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;

        const auto id = parameter->getParameterID();
        juce::ValueTree kept;

        // From the end: the value-tree state connects a parameter to the last child with its ID
        // (whatever the child's type). Any other child with that ID would be the one a gesture
        // writes into and Undo brings back, with a value that was never live.
        for (auto i = state.getNumChildren(); --i >= 0;)
        {
            const auto child = state.getChild (i);
            if (child.getProperty (ids::id).toString() != id)
                continue;

            if (!kept.isValid() && child.hasType (ids::param))
                kept = child;
            else
                state.removeChild (i, nullptr);
        }

        const auto defaultValue = (double) parameter->convertFrom0to1 (parameter->getDefaultValue());

        if (!kept.isValid())
        {
            kept = juce::ValueTree{ ids::param, { { ids::id, id }, { ids::value, defaultValue } } };
            state.appendChild (kept, nullptr);
        }
        else if (!finiteFloatIn (kept.getProperty (ids::value)).has_value())
        {
            kept.setProperty (ids::value, defaultValue, nullptr);
        }

        arranged.push_back (kept);
    }

    for (int i = 0; i < (int) arranged.size(); ++i)
        state.moveChild (state.indexOf (arranged[(size_t) i]), i, nullptr);
}

void HostState::write (juce::AudioProcessorValueTreeState& apvts, const ABCompare& abCompare,
                       juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();

    // Only the record built here may be read back as the A/B state.
    for (auto stale = state.getChildWithName (ids::abCompare); stale.isValid();
         stale = state.getChildWithName (ids::abCompare))
        state.removeChild (stale, nullptr);

    state.appendChild (abCompare.createStateRecord(), nullptr);
    state.setProperty (ids::stateVersion, currentVersion, nullptr);
    state.setProperty (ids::savedBy, versionString(), nullptr);

    destData.reset();
    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

bool HostState::read (const void* data, int sizeInBytes, juce::AudioProcessorValueTreeState& apvts,
                      ABCompare& abCompare, juce::UndoManager* undoManager,
                      const std::function<void (juce::ValueTree&, int)>& upgradeState)
{
    const auto xml = xmlFromChunk (data, sizeInBytes);

    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (!tree.isValid())
        return false;

    // A root that differs only in case takes the live type, so the next save writes the usual root.
    if (tree.getType() != apvts.state.getType())
    {
        juce::ValueTree renamed{ apvts.state.getType() };
        renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
        tree = renamed;
    }

    for (auto version = storedVersionOf (tree); version < currentVersion; ++version)
        if (upgradeState)
            upgradeState (tree, version);

    arrangeParameterChildren (tree, apvts.processor);

    // A scale that is not a usable number counts as never set.
    if (tree.hasProperty (ids::uiScale) && !finiteFloatIn (tree.getProperty (ids::uiScale)).has_value())
        tree.removeProperty (ids::uiScale, nullptr);

    tree.removeProperty (ids::stateVersion, nullptr);
    tree.removeProperty (ids::savedBy, nullptr);

    // The first record is the A/B state. Any further one is dropped too: left in the live state it
    // would come before the record of the next save and be restored in its place.
    const auto record = tree.getChildWithName (ids::abCompare);
    for (auto stale = record; stale.isValid(); stale = tree.getChildWithName (ids::abCompare))
        tree.removeChild (stale, nullptr);

    apvts.replaceState (tree);

    if (undoManager != nullptr)
        undoManager->clearUndoHistory();

    // Takes the A/B lock itself, and sends its change message after releasing it.
    abCompare.restoreFromState (record);
    return true;
}
} // namespace zell
