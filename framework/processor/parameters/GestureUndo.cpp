#include "framework/processor/parameters/GestureUndo.h"

#include "framework/processor/common/Identifiers.h"
#include "framework/processor/parameters/NamedTransactionScope.h"

namespace zell
{
GestureUndo::GestureUndo (juce::UndoManager& um, juce::AudioProcessorValueTreeState& state)
    : undoManager (um)
    , apvts (state)
{
}

bool GestureUndo::isOnMessageThread() noexcept
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

juce::RangedAudioParameter* GestureUndo::parameterAt (int parameterIndex) const
{
    return dynamic_cast<juce::RangedAudioParameter*> (apvts.processor.getParameters()[parameterIndex]);
}

void GestureUndo::gestureBegan (int parameterIndex)
{
    if (!isOnMessageThread())
        return;

    // A preset load or A/B switch has begun its named transaction; its changes all join it.
    if (!NamedTransactionScope::isActive (undoManager))
    {
        if (openGestures.empty())
        {
            undoManager.beginNewTransaction();
        }
        else if (openGestures.count (parameterIndex) > 0)
        {
            // A begin without its end: the other open gestures are stale too.
            openGestures.clear();
            undoManager.beginNewTransaction();
        }
    }

    openGestures.insert (parameterIndex);

    // Automation may have moved the parameter since the state last copied it; Undo must return to
    // the value the gesture started from, so the tree takes it first, outside the history.
    if (auto* parameter = parameterAt (parameterIndex))
    {
        auto child = apvts.state.getChildWithProperty (ids::id, parameter->getParameterID());
        if (child.isValid())
            child.setProperty (ids::value, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
    }
}

void GestureUndo::gestureEnded (int parameterIndex)
{
    if (isOnMessageThread())
        openGestures.erase (parameterIndex);
}

void GestureUndo::valueChanged (int parameterIndex, float newValue)
{
    if (!isOnMessageThread() || openGestures.count (parameterIndex) == 0)
        return;

    auto* parameter = parameterAt (parameterIndex);
    if (parameter == nullptr)
        return;

    auto child = apvts.state.getChildWithProperty (ids::id, parameter->getParameterID());
    if (child.isValid())
        child.setProperty (ids::value, parameter->convertFrom0to1 (newValue), &undoManager);
}
} // namespace zell
