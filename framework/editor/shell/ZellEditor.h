#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/editor/common/FrameClock.h"
#include "framework/editor/common/FramePoll.h"
#include "framework/editor/common/LiveResizeState.h"
#include "framework/editor/common/VBlankAttachment.h"
#include "framework/editor/compat/QueuedWindowEvents.h"
#include "framework/editor/compat/TimedCallback.h"
#include "framework/editor/controls/ToggleChip.h"
#include "framework/editor/header/HeaderBar.h"
#include "framework/editor/look/LookAndFeel.h"
#include "framework/editor/shell/FocusRingRepaint.h"
#include "framework/editor/shell/FooterBar.h"
#include "framework/editor/shell/NoDefaultFocusTraverser.h"
#include "framework/editor/shell/TabEntry.h"
#include "framework/processor/base/ZellProcessor.h"

namespace zell
{
// The base of every plug-in editor of the framework: the content area laid out at the design size
// and shown scaled, the header, the footer with the Bypass, Delta and Match chips, and the sizing
// rules (fixed aspect, 60 % to 300 %, software rendering while the window is being resized).
// A plug-in editor adds its components to `content`, implements layoutBody and calls finishSetup
// last in its constructor. Everything in it that moves takes its frames from the editor's one clock.
class ZellEditor : public juce::AudioProcessorEditor, public LiveResizeState, public FrameClockOwner
{
public:
    ZellEditor (ZellProcessor& processor, const juce::String& title, int baseWidth, int baseHeight);
    ~ZellEditor() override;

    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;
    void parentHierarchyChanged() override;

    // The plug-in's own components go into this rectangle of the content area (design units).
    virtual void layoutBody (juce::Rectangle<int> body) = 0;

    // The number of live editors in the process.
    static int openEditorCount() noexcept;

    class Content : public juce::Component
    {
    public:
        Content();
        void paint (juce::Graphics& g) override;
        void resized() override;

        std::function<void (juce::Rectangle<int>)> onLayout;
    };

    class Constrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;

        std::function<bool()> isCornerDrag;
    };

protected:
    // Makes the editor resizable and gives it its stored size; the last call of the derived constructor.
    void finishSetup();

    // The body's groups of controls, in the order Tab walks them between the header and the footer.
    void setFocusGroups (std::vector<NoDefaultFocusTraverser::Group> bodyGroups);

public:
    ZellProcessor& processor;
    const int baseWidth, baseHeight;

private:
    std::shared_ptr<LookAndFeel> lookAndFeel;
    // Held weakly and kept until after the header and footer: JUCE moves the focus, and so asks for the
    // walk, while a focused control is being deleted, the plug-in's own going before the shell's.
    std::vector<std::vector<juce::Component::SafePointer<juce::Component>>> bodyFocusGroups;

public:
    Content content;
    HeaderBar header;
    FooterBar footer;

private:
    Constrainer constrainer;

public:
    ToggleChip bypassChip, deltaChip, matchChip;

private:
    // The Match readout four times a second.
    FramePoll matchPoll{ *this, 0.25, [this] { updateMatchChip(); } };

    // liveResize and frozenPixelScale come from LiveResizeState, where imageCacheScale finds them.
    juce::Point<int> lastSettledSize, lastSnappedSize;
    bool snapped = false;
    int savedRendererIndex = -1;
    TimedCallback restoreTimer;
    TimedCallback hostSizeTimer;
    juce::Point<int> lastNudgedParentSize;
    FocusRingRepaint focusRings{ *this };
    TabEntry tabEntry{ *this };
    QueuedWindowEvents queuedWindowEvents;
    VBlankAttachment queuedWindowEventsCheck{ this, [this] (double) { queuedWindowEvents.check(); } };
    // The window's one display-frame callback, which runs the clock; last, so it goes first.
    juce::VBlankAttachment frames{ this, [this] { frameClock.tick (VBlankAttachment::nowSeconds()); } };

    // Bypass, Delta and Match in the footer, each with its help line and its action.
    void setUpFooterChips();
    void layoutContent (juce::Rectangle<int> area);
    void updateMatchChip();
    void restoreAfterResize();
    void checkHostSize();
    void setScaledSize (float scale);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZellEditor)
};
} // namespace zell
