#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell::opal
{
// A read-only accessible value that is a text, such as a drop-down's current choice.
class TextValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit TextValue (std::function<juce::String()> textToShow)
        : text (std::move (textToShow))
    {
    }

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text ? text() : juce::String(); }
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> text;
};
} // namespace zell::opal
