#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// The editor's bottom line: the help text of the control under the mouse (or a hint about the
// knobs) and a right-aligned row of items, the first added at the right edge. It listens to the
// mouse over the whole content area: the editor registers it as a mouse listener of the content
// area with nested children wanted. It does not own its items.
class FooterBar : public juce::Component
{
public:
    explicit FooterBar (juce::Component* content);
    ~FooterBar() override;

    static constexpr const char* defaultText =
        "Knobs: drag, Shift = fine, double-click = type value, Ctrl-click = reset";
    static constexpr const char* shortDefaultText = "Shift = fine, double-click = type, Ctrl-click = reset";

    // Appends an item, shown at the left of those added before, width pixels wide.
    void addItem (juce::Component& component, int width);

    // How far the first item stands from the right edge; 8 unless set.
    void setRightMargin (int margin);

    const juce::String& getHoverText() const noexcept { return hoverText; }

    // What the line shows in a text area of that width: no text below 90 px; the default hint, in
    // its short form when the long one does not fit; a help text as it is, drawn in two lines when
    // it is too long for one.
    struct Line
    {
        juce::String text;
        bool isHelpText = false;
        bool fitsOnOneLine = true;
    };
    static Line lineFor (const juce::String& hoverText, int textAreaWidth);

    // The area of the text: from 14 px in to 12 px left of the leftmost visible item.
    juce::Rectangle<int> getTextArea() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

private:
    struct Item
    {
        juce::Component* component;
        int width;
    };

    juce::Component* contentComponent;
    std::vector<Item> items;
    juce::String hoverText;
    int rightMargin = 8;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterBar)
};
} // namespace zell
