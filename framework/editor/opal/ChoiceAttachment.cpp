/*
 * Connects a GlassDropdown to a choice parameter by filling the drop-down's callbacks with lambdas
 * that read and write the parameter through a ParameterAttachment. Changes come back through
 * parameterChanged, whether they start in the host or in a selection, and it repaints and updates
 * the help line.
 */
#include "framework/editor/opal/ChoiceAttachment.h"

#include "framework/editor/common/HelpText.h"

namespace zell::opal
{
ChoiceAttachment::ChoiceAttachment (GlassDropdown& dropdownToUse, juce::AudioParameterChoice& parameterToUse,
                                    juce::UndoManager* undoManager, juce::StringArray helpTexts)
    : dropdown (dropdownToUse)
    , parameter (parameterToUse)
    , itemHelp (std::move (helpTexts))
    , attachment (
          parameterToUse, [this] (float) { parameterChanged(); }, undoManager)
{
    dropdown.getText = [this] { return parameter.choices[currentIndex()]; };
    dropdown.getIndex = [this] { return currentIndex(); };
    dropdown.getNumItems = [this] { return parameter.choices.size(); };
    dropdown.setIndex = [this] (int index) { selectIndex (index); };
    dropdown.buildMenu = [this] (juce::PopupMenu& menu)
    {
        const auto current = currentIndex();
        for (int i = 0; i < parameter.choices.size(); ++i)
        {
            // A choice made after the drop-down is gone does nothing.
            menu.addItem (parameter.choices[i], true, i == current,
                          [this, i, safeDropdown = juce::Component::SafePointer<GlassDropdown> (&dropdown)]
                          {
                              if (safeDropdown != nullptr)
                                  selectIndex (i);
                          });
        }
    };
    dropdown.setTitle (parameter.getName (32));
    // Sent after the callbacks are installed, so the first parameterChanged already finds them and
    // sets the initial help text.
    attachment.sendInitialUpdate();
}

ChoiceAttachment::~ChoiceAttachment() = default;

int ChoiceAttachment::currentIndex() const
{
    return parameter.getIndex();
}

void ChoiceAttachment::selectIndex (int index)
{
    // The index goes in as the parameter's unnormalised value; one call makes a whole begin,
    // change and end gesture.
    attachment.setValueAsCompleteGesture ((float) index);
}

void ChoiceAttachment::parameterChanged()
{
    dropdown.repaint();
    const auto index = currentIndex();
    // Help is set only for indices that itemHelp covers, so an empty list leaves the help line
    // alone.
    if (juce::isPositiveAndBelow (index, itemHelp.size()))
        zell::setHelpText (dropdown, itemHelp[index]);
}
} // namespace zell::opal
