#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/common/FrameSmoother.h"
#include "framework/editor/common/VBlankAttachment.h"
#include "framework/editor/controls/KnobGestures.h"
#include "framework/editor/look/CachedLayer.h"

namespace zell
{
// True when the system clipboard holds a short text with a digit in it, something worth offering to
// "Paste value".
bool clipboardHoldsNumber();

// The framework's rotary control, bound to one parameter. Every drag, wheel event, key press, reset
// and typed value reaches the parameter as one complete gesture, so each is one undo step.
class Knob : public juce::Component
{
public:
    Knob (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager, const juce::String& label);
    ~Knob() override;

    // The one path by which the knob changes the parameter; n is normalised and clamped to 0..1.
    void setValueFromGesture (float normalised, bool partOfRunningGesture);
    void resetToDefault();
    void showMenu();
    void showTextEntry();
    // False, with nothing changed and no gesture, for text that names no value of the parameter.
    bool applyTypedText (const juce::String& text);
    void closeTextEntry();
    void closeTextEntryLater();
    juce::String valueText() const;

    // Draws the metal knob: value normalised 0..1, hover 0..1 brightens the rim.
    void paintKnobBody (juce::Graphics& g, juce::Point<float> centre, float radius, float value, bool ticks,
                        float hover) const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Closes the text entry when the user clicks anywhere else on the desktop.
    class OutsideClickWatcher : public juce::MouseListener
    {
    public:
        ~OutsideClickWatcher() override;
        void mouseDown (const juce::MouseEvent&) override;

        std::function<void (const juce::MouseEvent&)> onMouseDown;
        bool registered = false;
    };

    class ValueInterface : public juce::AccessibilityValueInterface
    {
    public:
        explicit ValueInterface (Knob& knobToUse)
            : knob (&knobToUse)
        {
        }

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override;
        juce::String getCurrentValueAsString() const override;
        void setValue (double newValue) override;
        void setValueAsString (const juce::String& newValue) override;
        AccessibleValueRange getRange() const override;

    private:
        Knob* knob;
    };

    // Read by tests and by owners that draw around the knob; set by the knob alone.
    float getValue() const { return value; }
    float getDisplayValue() const { return displayValue.current; }
    float getHoverAmount() const { return hoverAmount.current; }
    bool isDragging() const { return dragging; }
    juce::Rectangle<float> getDialBounds() const { return dialBounds; }
    juce::Rectangle<int> getLabelBounds() const { return labelBounds; }
    juce::Rectangle<int> getValueBounds() const { return valueBounds; }
    juce::TextEditor* getTextEntry() const { return textEntry.get(); }

    // The per-frame step of the two smoothers, with the frame's time stamp in seconds.
    void updateFrame (double timestampSeconds);

private:
    void parameterChanged (float realValue);
    juce::Point<float> dialCentre() const noexcept;
    float dialRadius() const noexcept;
    void paintFocusCircle (juce::Graphics& g) const;
    void paintCaptions (juce::Graphics& g) const;
    void endDragGesture();

    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    juce::String label;
    float value = 0.0f;
    FrameSmoother displayValue{ 0.0f, 0.0f, 45.0f };
    FrameSmoother hoverAmount{ 0.0f, 0.0f, 80.0f };
    double lastFrameTime = 0.0;
    VBlankAttachment vblank;
    bool dragArmed = false;
    bool dragging = false;
    juce::Point<int> dragStartOffset;
    bool dragFine = false;
    float dragStartValue = 0.0f;
    juce::Rectangle<float> dialBounds;
    juce::Rectangle<int> labelBounds, valueBounds;
    std::unique_ptr<juce::TextEditor> textEntry;
    // The parts that stay while the pointer turns, and the face that turns with it, at the device pixels.
    CachedLayer still{ CachedLayer::Pixels::device };
    CachedLayer face{ CachedLayer::Pixels::device };
    OutsideClickWatcher outsideClickWatcher;
    float wheelFallbackStep = 0.04f;
    gesture::WheelStep wheelStep;
    float wheelRemainder = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace zell
