/*
 * Builds the de-esser's editor inside the framework shell. The screen, the control plate and the
 * output strip go into the shell's content, and the plate and strip take their finish from the
 * processor's state tree each time they ask. The settings menu gains a finish menu and the
 * analyser's spectrum menu. Choosing a finish there, or the FramePoll declared with the class,
 * calls showFinishOfState, which repaints only when the stored finish differs from the one last
 * shown.
 */
#include "plugin/editor/QuellEditor.h"

#include "framework/editor/common/HelpText.h"
#include "framework/editor/look/opal/Finish.h"
#include "framework/editor/opal/FinishMenu.h"
#include "plugin/processor/QuellProcessor.h"
#include "plugin/processor/parameters/ParameterIds.h"

namespace quell
{
namespace
{
// The ID must name an AudioParameterFloat; the jassert checks this in debug builds only.
juce::AudioParameterFloat& floatParameter (QuellProcessor& processor, const juce::String& id)
{
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (id));
    jassert (parameter != nullptr);
    return *parameter;
}
} // namespace

QuellEditor::QuellEditor (QuellProcessor& p)
    : zell::ZellEditor (p, "Quell", designWidth, designHeight)
    , screen (p)
    , plate (p)
    , outputKnob (floatParameter (p, ids::output), &p.undoManager, "Output")
    , mixKnob (floatParameter (p, ids::mix), &p.undoManager, "Mix")
    , outputStrip (p.outputMeter, { &outputKnob, &mixKnob }, "Peak")
    , shownFinish (zell::opal::readFinish (p.apvts.state))
{
    zell::setHelpText (outputKnob, "Output: level after de-essing");
    zell::setHelpText (mixKnob, "Mix: blends in the dry signal for a lighter de-ess (time aligned)");

    content.addAndMakeVisible (screen);
    content.addAndMakeVisible (plate);
    content.addAndMakeVisible (outputStrip);

    // Both ask the state tree each time rather than holding a copy, so a finish changed by the
    // menu or restored by the host reaches them without rewiring.
    const auto finishOfState = [&p] { return zell::opal::readFinish (p.apvts.state); };
    plate.getFinish = finishOfState;
    outputStrip.getFinish = finishOfState;

    header.extendSettingsMenu = [this] (juce::PopupMenu& menu) { extendSettings (menu); };
    // Tab after the header: the plate's knobs, its switches, then the strip; the footer last.
    setFocusGroups ({ { &plate.fromKnob, &plate.toKnob, &plate.thresholdKnob, &plate.rangeKnob, &plate.releaseKnob,
                        &plate.lookaheadKnob, &plate.linkKnob },
                      { &plate.modeDropdown, &plate.detectionDropdown, &plate.externalScSwitch, &plate.listenKey },
                      { &outputStrip } });
    // Called only after every child and focus group is in place.
    finishSetup();
}

QuellEditor::~QuellEditor() = default;

void QuellEditor::extendSettings (juce::PopupMenu& menu)
{
    // The SafePointer turns null if the editor is deleted while the menu is still open, so the
    // callback checks it before touching the editor.
    juce::Component::SafePointer<QuellEditor> editor (this);
    // The processor outlives the editor; its tree is asked for when an item is chosen.
    zell::opal::addFinishMenu (
        menu, [&state = processor.apvts] { return state.state; },
        [editor]
        {
            if (editor != nullptr)
                editor->showFinishOfState();
        });
    // The analyser builds its own submenu; true enables the item.
    menu.addSubMenu ("Spectrum", screen.getAnalyzer().createSettingsMenu(), true);
}

void QuellEditor::showFinishOfState()
{
    const auto finish = zell::opal::readFinish (processor.apvts.state);
    // The poll calls this again and again, so nothing is repainted while the finish stays the
    // same.
    if (finish == shownFinish)
        return;
    shownFinish = finish;
    content.repaint();
}

void QuellEditor::layoutBody (juce::Rectangle<int> body)
{
    screen.setBounds (body);
    plate.setBounds (body);
    // The strip is 76 px wide and 22 px in from the right edge, with 18 px left free above and
    // below; e.g. a body 820 wide at x 0 puts it from x 722 to 798.
    outputStrip.setBounds (body.getX() + body.getWidth() - 98, body.getY() + 18, 76, body.getHeight() - 36);
}
} // namespace quell
