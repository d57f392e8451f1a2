#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "framework/editor/look/Theme.h"
#include "framework/editor/look/opal/Finish.h"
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

// Whole-editor snapshots drawn in-process, at both scales and in both finishes.
// A host playing silence costs the resting editor nothing: no part of it repaints, frame after
// frame, although samples keep reaching the analyzer and the meter. Sound shows again at once.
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
    EXPECT_EQ (counter.paints, 0) << "a resting editor repainted while silence played";
    const auto& post = editor->screen.getAnalyzer().postChannel().engine;
    EXPECT_FALSE (post.stalled) << "the silence did not reach the analyzer";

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
        for (const float scale : { 1.0f, 0.6f, 0.75f, 2.0f })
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
