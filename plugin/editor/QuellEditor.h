#pragma once

#include "framework/editor/common/FramePoll.h"
#include "framework/editor/controls/Knob.h"
#include "framework/editor/look/opal/Finish.h"
#include "framework/editor/opal/OutputStrip.h"
#include "framework/editor/shell/ZellEditor.h"
#include "plugin/editor/plate/QuellPlate.h"
#include "plugin/editor/screen/QuellScreen.h"

namespace quell
{
class QuellProcessor;

// The de-esser's editor: the framework's shell at 820 x 560 with the screen, the control plate and the
// output strip carrying the Output and Mix knobs; the settings menu gains the plate colour and the
// spectrum's settings.
class QuellEditor : public zell::ZellEditor
{
public:
    static constexpr int designWidth = 820;
    static constexpr int designHeight = 560;

    explicit QuellEditor (QuellProcessor& processor);
    ~QuellEditor() override;

    void layoutBody (juce::Rectangle<int> body) override;

    QuellScreen screen;
    QuellPlate plate;
    zell::Knob outputKnob;
    zell::Knob mixKnob;
    zell::opal::OutputStrip outputStrip;

private:
    void extendSettings (juce::PopupMenu& menu);
    // A host restoring a project in the other finish changes it under the open editor.
    void showFinishOfState();

    zell::opal::Finish shownFinish;
    zell::FramePoll finishPoll{ *this, 0.25, [this] { showFinishOfState(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellEditor)
};
} // namespace quell
