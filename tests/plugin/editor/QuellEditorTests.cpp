#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "framework/editor/look/Theme.h"
#include "framework/editor/look/opal/Finish.h"
#include "framework/editor/shell/ShellSizing.h"
#include "plugin/editor/QuellEditor.h"
#include "plugin/processor/parameters/ParameterIds.h"
#include "tests/plugin/editor/ScreenTestSupport.h"

namespace
{
using quell::QuellEditor;
using quell::test::realValue;
using zell::test::SyntheticInput;
namespace ids = quell::ids;

class EditorOnProcessor : public ::testing::Test
{
protected:
    void open()
    {
        editor.reset (dynamic_cast<QuellEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr) << "createEditor should make the de-esser's own editor";
        window = std::make_unique<zell::test::DesktopWindow> (*editor);
        input = std::make_unique<SyntheticInput> (*editor);
    }

    void TearDown() override
    {
        input.reset();
        window.reset();
        editor.reset();
    }

    // The settings menu's items of the given name, found in the menu the header builds.
    static const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& name)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == name)
                return &it.getItem();
        return nullptr;
    }

    quell::QuellProcessor processor;
    std::unique_ptr<QuellEditor> editor;
    std::unique_ptr<zell::test::DesktopWindow> window;
    std::unique_ptr<SyntheticInput> input;
};

TEST_F (EditorOnProcessor, LaysOutTheBodyInDesignUnitsAtEveryScale)
{
    open();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (zell::skinOverride().skin, (int) zell::Skin::opal);
    EXPECT_TRUE (zell::skinOverride().set);
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        editor->setSize (juce::roundToInt (820 * scale), juce::roundToInt (560 * scale));
        zell::test::dispatchPending();
        EXPECT_EQ (editor->content.getBounds(), juce::Rectangle<int> (0, 0, 820, 560));
        EXPECT_EQ (editor->screen.getBounds(), juce::Rectangle<int> (0, 52, 820, 476));
        EXPECT_EQ (editor->plate.getBounds(), juce::Rectangle<int> (0, 52, 820, 476));
        EXPECT_EQ (editor->outputStrip.getBounds(), juce::Rectangle<int> (722, 70, 76, 440));
        EXPECT_EQ (editor->plate.fromKnob.getBounds(), juce::Rectangle<int> (156, 326, 68, 118));
        // The content is drawn scaled: a design point lands at scale times it in the window.
        const auto p = editor->getLocalPoint (&editor->screen, juce::Point<int> (362, 28));
        EXPECT_EQ (p, juce::Point<int> (juce::roundToInt (362 * scale), juce::roundToInt (80 * scale)));
    }
}

TEST_F (EditorOnProcessor, ClicksAboveThePlatesBandReachTheScreen)
{
    open();
    ASSERT_NE (editor, nullptr);
    // The S bead, in the editor's pixels at 100 %: the screen's (x(5500), 28), 52 px down.
    const float beadX = editor->screen.geometry().fromX();
    const juce::Point<float> bead (beadX, 52.0f + 28.0f);
    input->dragFromTo (bead, bead + juce::Point<float> (68.0f, 0.0f));
    EXPECT_NEAR (realValue (processor, ids::frequency) / 5500.0f, std::pow (100.0f, 0.1f), 1.0e-3f);

    // Inside the band the plate answers: the Listen key.
    const auto key =
        editor->getLocalPoint (&editor->plate.listenKey, editor->plate.listenKey.getLocalBounds().getCentre());
    input->click (key.toFloat());
    EXPECT_FLOAT_EQ (realValue (processor, ids::listen), 1.0f);
}

TEST_F (EditorOnProcessor, SettingsMenuOffersTheColourAndTheSpectrum)
{
    open();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (editor->header.extendSettingsMenu);
    juce::PopupMenu menu;
    editor->header.extendSettingsMenu (menu);

    const auto* colour = findItem (menu, "Colour");
    ASSERT_NE (colour, nullptr);
    ASSERT_NE (colour->subMenu, nullptr);
    const auto* purple = findItem (*colour->subMenu, "Purple");
    const auto* black = findItem (*colour->subMenu, "Black");
    ASSERT_NE (purple, nullptr);
    ASSERT_NE (black, nullptr);
    EXPECT_TRUE (purple->isTicked);

    const auto* spectrum = findItem (menu, "Spectrum");
    ASSERT_NE (spectrum, nullptr);
    EXPECT_TRUE (spectrum->isEnabled);
    ASSERT_NE (spectrum->subMenu, nullptr);
    EXPECT_GT (spectrum->subMenu->getNumItems(), 5);

    // Black: both plates take it from the state at once; undo leaves it.
    zell::test::pumpUntil ([this] { return quell::test::stateHoldsParameters (processor); });
    processor.undoManager.clearUndoHistory();
    ASSERT_TRUE (black->action);
    black->action();
    EXPECT_EQ (zell::opal::readFinish (processor.apvts.state), zell::opal::Finish::black);
    EXPECT_EQ (editor->plate.getFinish(), zell::opal::Finish::black);
    EXPECT_EQ (editor->outputStrip.getFinish(), zell::opal::Finish::black);
    EXPECT_FALSE (processor.undoManager.canUndo());

    // A choice made while the editor closes does nothing harmful.
    juce::PopupMenu another;
    editor->header.extendSettingsMenu (another);
    auto chooseLater = findItem (*findItem (another, "Colour")->subMenu, "Purple")->action;
    input.reset();
    window.reset();
    editor.reset();
    chooseLater();
    EXPECT_EQ (zell::opal::readFinish (processor.apvts.state), zell::opal::Finish::purple);
}

// The settings menu is open while the host restores a project: the colour chosen afterwards is
// the one the plates show and the host saves.
TEST_F (EditorOnProcessor, AColourChosenAfterAHostRestoreIsKept)
{
    open();
    ASSERT_NE (editor, nullptr);
    const auto menu = editor->header.createSettingsMenu();
    const auto* colour = findItem (menu, "Colour");
    ASSERT_NE (colour, nullptr);
    const auto choose = findItem (*colour->subMenu, "Black")->action;

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    choose();

    EXPECT_EQ (editor->plate.getFinish(), zell::opal::Finish::black);
    EXPECT_EQ (editor->outputStrip.getFinish(), zell::opal::Finish::black);
    processor.getStateInformation (chunk);
    EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize())
                   ->getIntAttribute ("opalFinish", 1),
               0);
}

// The titles of the controls, as a failing walk reads.
std::string titles (const std::vector<juce::Component*>& controls)
{
    juce::StringArray names;
    for (auto* c : controls)
        names.add (c == nullptr ? "(none)" : c->getTitle().isNotEmpty() ? c->getTitle() : c->getName());
    return names.joinIntoString (", ").toStdString();
}

// Tab walks the header left to right, the plate's knobs left to right, its switches column by column,
// the strip, then the footer, and round again; Shift-Tab walks it backwards. What cannot be used
// now is passed over: undo and redo with nothing to undo or redo, a disabled or a hidden control.
TEST_F (EditorOnProcessor, TabWalksInReadingOrderGroupByGroupPassingOverWhatCannotBeUsed)
{
    open();
    ASSERT_NE (editor, nullptr);
    quell::test::startFreshHistory (processor);
    zell::test::dispatchPending();
    auto& h = editor->header;
    auto& p = editor->plate;
    ASSERT_FALSE (h.undoButton.active);

    const auto walkOf = [&] (bool forwards)
    {
        juce::Component::unfocusAllComponents();
        editor->grabKeyboardFocus();
        std::vector<juce::Component*> seen;
        const juce::KeyPress tab (juce::KeyPress::tabKey,
                                  forwards ? juce::ModifierKeys() : juce::ModifierKeys::shiftModifier, 0);
        for (int i = 0; i < 40; ++i)
        {
            input->key (tab);
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            if (!seen.empty() && focused == seen.front())
                break;
            seen.push_back (focused);
        }
        if (!forwards)
            std::reverse (seen.begin(), seen.end());
        return seen;
    };
    const auto walkWith = [&] (std::vector<juce::Component*> header, std::vector<juce::Component*> plate)
    {
        auto walk = std::move (header);
        walk.insert (walk.end(), plate.begin(), plate.end());
        for (auto* c : std::initializer_list<juce::Component*>{
                 &editor->outputKnob, &editor->mixKnob, &editor->matchChip, &editor->deltaChip, &editor->bypassChip })
            walk.push_back (c);
        return walk;
    };
    std::vector<juce::Component*> knobs{ &p.fromKnob,    &p.toKnob,        &p.thresholdKnob, &p.rangeKnob,
                                         &p.releaseKnob, &p.lookaheadKnob, &p.linkKnob };
    const std::vector<juce::Component*> switches{ &p.modeDropdown, &p.detectionDropdown, &p.externalScSwitch,
                                                  &p.listenKey };
    auto plate = knobs;
    plate.insert (plate.end(), switches.begin(), switches.end());

    std::vector<juce::Component*> header{ &h.previousButton, h.presetField.get(),
                                          &h.nextButton,     &h.saveButton,
                                          &h.chipA,          &h.chipB,
                                          &h.copyButton,     &h.settingsButton };
    for (const bool forwards : { true, false })
    {
        SCOPED_TRACE (forwards ? "Tab, nothing to undo" : "Shift-Tab, nothing to undo");
        EXPECT_EQ (titles (walkOf (forwards)), titles (walkWith (header, plate)));
    }

    // A change: undo can be used, redo still cannot.
    editor->plate.rangeKnob.grabKeyboardFocus();
    input->key (juce::KeyPress (juce::KeyPress::upKey));
    zell::test::dispatchPending();
    ASSERT_TRUE (h.undoButton.active);
    header.insert (header.begin() + 4, &h.undoButton);
    for (const bool forwards : { true, false })
    {
        SCOPED_TRACE (forwards ? "Tab, undo at hand" : "Shift-Tab, undo at hand");
        EXPECT_EQ (titles (walkOf (forwards)), titles (walkWith (header, plate)));
    }

    // Return on undo leaves nothing to undo: from there Tab goes on to redo, Shift-Tab back to save.
    h.undoButton.grabKeyboardFocus();
    input->key (juce::KeyPress (juce::KeyPress::returnKey));
    zell::test::dispatchPending();
    ASSERT_FALSE (h.undoButton.active);
    ASSERT_TRUE (h.redoButton.active);
    input->key (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &h.redoButton);
    h.undoButton.grabKeyboardFocus();
    input->key (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &h.saveButton);

    // A disabled knob and a hidden key are passed over.
    header[4] = &h.redoButton;
    p.thresholdKnob.setEnabled (false);
    p.listenKey.setVisible (false);
    for (auto* gone : { (juce::Component*) &p.thresholdKnob, (juce::Component*) &p.listenKey })
        plate.erase (std::find (plate.begin(), plate.end(), gone));
    EXPECT_EQ (titles (walkOf (true)), titles (walkWith (header, plate)));
}

// JUCE moves the focus away from a focused control as it is deleted, and asks the editor for its walk
// then: a host closing the editor with any control focused is harmless.
TEST_F (EditorOnProcessor, ClosingWithAControlFocusedIsHarmless)
{
    for (int which = 0; which < 4; ++which)
    {
        // A host's window around the editor, which stays on the desktop while the editor goes.
        juce::Component host;
        host.setSize (820, 560);
        editor.reset (dynamic_cast<QuellEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        host.addAndMakeVisible (*editor);
        zell::test::DesktopWindow hostWindow (host);

        juce::Component* controls[] = { &editor->plate.rangeKnob, &editor->mixKnob, &editor->header.previousButton,
                                        &editor->bypassChip };
        auto* focused = controls[which];
        SCOPED_TRACE (focused->getTitle());
        focused->grabKeyboardFocus();
        ASSERT_TRUE (zell::test::pumpUntil ([focused] { return focused->hasKeyboardFocus (false); }));
        editor.reset();
        const auto* now = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE (now == nullptr || now == &host);
    }
}

// JUCE's resize grip is the same 18 px square in the window's corner at every size: it stays a couple
// of pixels clear of every control from 60 % to 300 %.
TEST_F (EditorOnProcessor, TheResizeGripClearsEveryControlAtEverySize)
{
    open();
    ASSERT_NE (editor, nullptr);
    juce::Component* grip = nullptr;
    for (auto* child : editor->getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            grip = child;
    ASSERT_NE (grip, nullptr) << "the editor should have its corner resizer";

    std::vector<juce::Component*> controls;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getWantsKeyboardFocus())
                controls.push_back (child);
            collect (*child);
        }
    };
    collect (editor->content);
    ASSERT_GT (controls.size(), 25u);

    for (int percent = 60; percent <= 300; ++percent)
    {
        const auto size = zell::sizing::sizeForScale (820, 560, (float) percent / 100.0f);
        editor->setSize (size.getWidth(), size.getHeight());
        const auto gripArea = grip->getBounds().toFloat();
        ASSERT_TRUE (grip->isVisible());
        ASSERT_EQ (gripArea.getBottomRight(), juce::Point<float> ((float) size.getWidth(), (float) size.getHeight()));
        for (auto* c : controls)
        {
            const auto area = editor->getLocalArea (c, c->getLocalBounds().toFloat());
            EXPECT_FALSE (area.intersects (gripArea.expanded (2.0f)))
                << percent << " %: the grip " << gripArea.toString() << " overlaps " << c->getTitle() << " "
                << area.toString();
        }
    }
}

// A host playing silence costs the resting editor nothing: no part of it repaints, frame after
// frame, although samples keep reaching the analyzer and the meter; nor when the blocks stop. Sound
// shows again at once.
TEST_F (EditorOnProcessor, RestsWhileSilencePlaysAndShowsTheFirstSoundAtOnce)
{
    constexpr double rate = 48000.0;
    constexpr int block = 480; // 10 ms, a display frame after each
    processor.prepareToPlay (rate, block);
    open();
    zell::test::PaintCounter counter (*editor);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double phase = 0.0;
    const auto play = [&] (float amplitude, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < block; ++i, phase += 5000.0 / rate)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * phase));
            processor.processBlock (buffer, midi);
            zell::test::pumpFrames (*editor, 1);
        }
    };

    play (0.0f, 100); // the opening paints and animations settle
    ASSERT_GT (counter.paints, 0) << "the counter never saw the editor paint";
    counter.paints = 0;
    play (0.0f, 100);
    EXPECT_EQ (counter.paints, 0) << "a resting editor repainted while silence played, last "
                                  << counter.lastArea.toString();
    const auto& post = editor->screen.getAnalyzer().postChannel().engine;
    EXPECT_FALSE (post.stalled) << "the silence did not reach the analyzer";

    // The transport stopped: no blocks at all. Once the analyzer has called its feeds stalled and
    // faded their curves out, nothing repaints.
    ASSERT_TRUE (zell::test::pumpFrames (*editor, 120));
    counter.paints = 0;
    ASSERT_TRUE (zell::test::pumpFrames (*editor, 60));
    EXPECT_EQ (counter.paints, 0) << "a resting editor repainted with the transport stopped, last "
                                  << counter.lastArea.toString();

    // A tone at -20 dBFS: on screen within a few frames.
    play (0.1f, 5);
    EXPECT_GT (counter.paints, 0) << "the first sound after the silence was not shown";

    processor.releaseResources();
}

// Sum of red and of blue over a design-size rectangle of an editor drawn at the given scale.
std::pair<float, float> redAndBlue (const juce::Image& image, juce::Rectangle<int> designArea, float scale)
{
    const auto area = (designArea.toFloat() * scale).toNearestInt();
    float red = 0.0f, blue = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            red += image.getPixelAt (x, y).getFloatRed();
            blue += image.getPixelAt (x, y).getFloatBlue();
        }
    return { red, blue };
}

// At every size the window shows the whole editor, the design drawn to scale, in the chosen finish.
TEST_F (EditorOnProcessor, SnapshotsShowTheWholeEditorToScaleInTheChosenFinish)
{
    open();
    ASSERT_NE (editor, nullptr);
    // Above and left of the window: the server's pointer starts at the screen's centre, over a knob of
    // the larger sizes, whose help would show in the footer.
    juce::Desktop::getInstance().setMousePosition ({ 5, 5 });
    for (const bool purple : { true, false })
    {
        SCOPED_TRACE (purple ? "purple" : "black");
        std::map<int, juce::Image> shots;
        for (const float scale : { 1.0f, 0.6f, 0.75f, 1.43f, 1.5f, 2.0f, 3.0f })
        {
            processor.apvts.state.setProperty ("opalFinish", purple, nullptr);
            editor->setSize (juce::roundToInt (820 * scale), juce::roundToInt (560 * scale));
            zell::test::settle (*editor);
            const auto percent = juce::roundToInt (scale * 100);
            const auto image = shots[percent] = zell::test::renderComponent (*editor);
            zell::test::saveSnapshot (image, "editor-" + juce::String (percent) + "-" + (purple ? "purple" : "black"));
            SCOPED_TRACE (percent);

            // The plate below the knobs: purple is bluer than it is red, black is grey.
            const auto [red, blue] = redAndBlue (image, { 60, 470, 60, 20 }, scale);
            if (purple)
            {
                EXPECT_GT (blue, red * 1.3f);
            }
            else
            {
                EXPECT_LT (blue, red * 1.15f);
            }
            if (percent != 100)
            {
                EXPECT_LT (zell::test::meanDifferenceToScale (image, shots[100]), 0.045f)
                    << "not the 100 % editor drawn to scale";
            }
        }
    }
}
} // namespace
