#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/editor/opal/GlassDropdown.h"

namespace zell::opal
{
// Binds a glass drop-down to a choice parameter: each selection is one complete gesture and one undo
// step, and the chosen item's help text becomes the drop-down's help line. The drop-down's callbacks
// refer to this object: keep it for as long as the drop-down is shown.
class ChoiceAttachment
{
public:
    ChoiceAttachment (GlassDropdown& dropdown, juce::AudioParameterChoice& parameter, juce::UndoManager* undoManager,
                      juce::StringArray itemHelp);
    ~ChoiceAttachment();

private:
    int currentIndex() const;
    void selectIndex (int index);
    void parameterChanged();

    GlassDropdown& dropdown;
    juce::AudioParameterChoice& parameter;
    juce::StringArray itemHelp;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (ChoiceAttachment)
};
} // namespace zell::opal
