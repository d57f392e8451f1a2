/*
 * Draws the plug-in at its fixed design size inside `content` and shows it scaled to the window
 * through a transform, so all layout works in design units. The constructor sets up the shared
 * look and feel, the header, the footer chips and the layout callback. The derived constructor
 * then calls finishSetup, which installs the constrainer and the stored scale. Each resize updates
 * the transform and the processor's scale. During a live resize the peer switches to software
 * rendering, and a settle timer later corrects the aspect, restores the renderer and repaints. A
 * separate timer nudges the host when its window and the editor disagree in size.
 */
#include "framework/editor/shell/ZellEditor.h"

#include <cmath>

#include "framework/editor/common/HelpText.h"
#include "framework/editor/compat/PinGraphicsLibraries.h"
#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/Theme.h"
#include "framework/editor/shell/MatchChipText.h"
#include "framework/editor/shell/ShellSizing.h"

namespace zell
{
namespace
{
// Counts editors constructed and not yet destroyed. Every constructor makes its look and feel the
// process default, and the last destructor to run resets that default to null.
int liveEditors = 0;

// Quiet time after the last resize before restoreAfterResize acts; it is restarted while a mouse
// button is still down.
constexpr int settleMilliseconds = 180;
// Restarting this timer on each parent size change collapses a burst of changes into one check.
constexpr int hostSizeCheckMilliseconds = 250;
constexpr int nudgeSlack = 2; // a parent this close to the editor's size needs no nudge

// Matched by name against the peer's engine list; when no engine has this name, resizing keeps the
// current renderer.
const juce::String softwareRendererName = "Software Renderer";

juce::Point<int> sizeOf (const juce::Component& c)
{
    return { c.getWidth(), c.getHeight() };
}
} // namespace

//==============================================================================
ZellEditor::Content::Content()
{
    setOpaque (true);
}

void ZellEditor::Content::paint (juce::Graphics& g)
{
    g.fillAll (palette::ink);
}

void ZellEditor::Content::resized()
{
    // The area is the content's local bounds, which stay at the design size, because scaling
    // happens only through the transform.
    if (onLayout)
        onLayout (getLocalBounds());
}

//==============================================================================
void ZellEditor::Constrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                           const juce::Rectangle<int>& limits, bool isStretchingTop,
                                           bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    // A drag of the resize corner goes through the base constrainer unchanged, so it keeps the
    // fixed aspect ratio and honours the stretched edges.
    if (isCornerDrag && isCornerDrag())
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                       isStretchingLeft, isStretchingBottom, isStretchingRight);
        return;
    }

    // A size the host imposes is taken within the limits whatever its aspect; the editor
    // corrects the aspect once the resize has settled.
    const auto ratio = getFixedAspectRatio();
    // The ratio is cleared only for this one call and then put back, so later corner drags still
    // keep the aspect; all edges are passed as not stretching.
    setFixedAspectRatio (0.0);
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, false, false, false, false);
    setFixedAspectRatio (ratio);
}

//==============================================================================
ZellEditor::ZellEditor (ZellProcessor& processorToUse, const juce::String& title, int designWidth, int designHeight)
    : juce::AudioProcessorEditor (processorToUse)
    , processor (processorToUse)
    , baseWidth (designWidth)
    , baseHeight (designHeight)
    , lookAndFeel (sharedLookAndFeel())
    , header (processorToUse, title)
    , footer (&content)
    , bypassChip ("Bypass", dynamic_cast<juce::RangedAudioParameter*> (processorToUse.getBypassParameter()),
                  &processorToUse.undoManager)
    , deltaChip ("Delta", nullptr, nullptr)
    , matchChip ("Match", nullptr, nullptr)
    , restoreTimer ([this] { restoreAfterResize(); })
    , hostSizeTimer ([this] { checkHostSize(); })
{
    // With nested events on, the footer receives mouse events from every component inside content.
    content.addMouseListener (&footer, true);

    pinGraphicsLibraries();
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    const auto& skin = skinOverride();
    // A skin override wins when it is set; otherwise opal.
    applySkin (skin.set ? (Skin) skin.skin : Skin::opal);
    applyThemeToLookAndFeel (*lookAndFeel);
    setLookAndFeel (lookAndFeel.get());
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    ++liveEditors;

    addAndMakeVisible (content);
    content.addAndMakeVisible (header);
    content.addAndMakeVisible (footer);

    setUpFooterChips();

    // Choosing a scale in the header resizes the window, and resized then stores the resulting
    // scale in the processor.
    header.onScaleChosen = [this] (float scale) { setScaledSize (scale); };
    content.onLayout = [this] (juce::Rectangle<int> area) { layoutContent (area); };
    // Attached here and again from parentHierarchyChanged, once the editor sits in its window.
    tabEntry.attach();
}

void ZellEditor::setUpFooterChips()
{
    // Clear of the window's resize grip, which stays the same size in the corner at every scale.
    footer.setRightMargin (sizing::footerRightMargin());
    bypassChip.icon = powerIconPath();
    bypassChip.showIcon = true;
    bypassChip.danger = true;
    zell::setHelpText (bypassChip, "Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)");
    // Refreshes the Match chip at once instead of waiting for the quarter-second poll.
    bypassChip.onAltClick = [this]
    {
        processor.toggleBypassWithMatch();
        updateMatchChip();
    };
    footer.addItem (bypassChip, 96);

    zell::setHelpText (deltaChip, "Delta: listen to what the effect adds or removes (wet minus dry)");
    // The chip starts from the processor's atomic flag, with its onAmount target set to 1 or 0 to
    // match.
    deltaChip.on = processor.deltaEnabled.load();
    deltaChip.onAmount.target = deltaChip.on ? 1.0f : 0.0f;
    deltaChip.onToggle = [this] (bool on) { processor.deltaEnabled.exchange (on); };
    footer.addItem (deltaChip, 84);

    zell::setHelpText (matchChip, "Match: level the effect to the input's loudness for a fair bypass A/B");
    matchChip.on = processor.matchEnabled.load();
    matchChip.onAmount.target = matchChip.on ? 1.0f : 0.0f;
    matchChip.onToggle = [this] (bool on)
    {
        // Changing Match ends any bypass A/B that is running with Match before the flag changes.
        processor.matchBypassActive = false;
        processor.matchEnabled.exchange (on);
        updateMatchChip();
    };
    footer.addItem (matchChip, 104);
}

ZellEditor::~ZellEditor()
{
    // The clock stops before the look and feel is detached.
    frameClock.stop();
    setLookAndFeel (nullptr);
    if (--liveEditors == 0)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // Stopping both timers keeps their callbacks, which capture this, from running afterwards.
    hostSizeTimer.stopTimer();
    restoreTimer.stopTimer();
}

int ZellEditor::openEditorCount() noexcept
{
    return liveEditors;
}

//==============================================================================
void ZellEditor::finishSetup()
{
    setOpaque (true);

    // Design aspect, for example 800 x 500 gives 1.6.
    constrainer.setFixedAspectRatio ((double) baseWidth / (double) baseHeight);
    // Limits from 60 % to 300 % of the design size, for example 480 x 300 up to 2400 x 1500 for an
    // 800 x 500 design.
    constrainer.setSizeLimits (juce::roundToInt (baseWidth * 0.6), juce::roundToInt (baseHeight * 0.6), baseWidth * 3,
                               baseHeight * 3);
    // A corner drag is a mouse button held on the resize corner that setResizable creates below;
    // without a corner this is false.
    constrainer.isCornerDrag = [this]
    { return resizableCorner != nullptr && resizableCorner->isMouseButtonDown (false); };
    setConstrainer (&constrainer);
    setResizable (true, true);

    content.setSize (baseWidth, baseHeight);

    // Restores the scale saved by resized through processor.setUiScale.
    const auto size = sizing::sizeForScale (baseWidth, baseHeight, processor.getUiScale());
    setSize (size.getWidth(), size.getHeight());

    // The starting size becomes the baseline that aspectSnapScale compares against.
    lastSettledSize = sizeOf (*this);
}

void ZellEditor::setScaledSize (float scale)
{
    const auto size = sizing::sizeForScale (baseWidth, baseHeight, scale);
    setSize (size.getWidth(), size.getHeight());
}

void ZellEditor::layoutContent (juce::Rectangle<int> area)
{
    const auto layout = sizing::layoutContentArea (area);
    header.setBounds (layout.header);
    footer.setBounds (layout.footer);
    layoutBody (layout.body);
}

//==============================================================================
void ZellEditor::paint (juce::Graphics& g)
{
    // The scaled content paints itself opaquely, but JUCE only clips out opaque children that are
    // not transformed: without this, every repaint inside it would be filled twice.
    const auto covered = content.getLocalBounds().toFloat().transformedBy (content.getTransform());
    // Rounds inward (ceil for left and top, floor for right and bottom), so only whole pixels
    // fully covered by content are excluded. For example, covered x from 10.4 to 809.6 excludes 11
    // to 809, and the partial edge pixels still get ink.
    const auto inside = juce::Rectangle<int>::leftTopRightBottom (
        (int) std::ceil (covered.getX()), (int) std::ceil (covered.getY()), (int) std::floor (covered.getRight()),
        (int) std::floor (covered.getBottom()));
    g.excludeClipRegion (inside);
    g.fillAll (palette::ink);
}

void ZellEditor::resized()
{
    // A zero or negative size gives no usable transform or scale, so it is ignored.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    content.setTransform (sizing::contentTransform (getWidth(), getHeight(), baseWidth, baseHeight));
    processor.setUiScale (sizing::fitScale (getWidth(), getHeight(), baseWidth, baseHeight));

    if (frozenPixelScale <= 0.0f)
        return;

    // The first resize of a burst switches to the software renderer and remembers the previous
    // engine. If software is already current or not offered, savedRendererIndex stays -1 and
    // nothing is restored later.
    if (!liveResize)
    {
        liveResize = true;
        if (auto* peer = getPeer())
        {
            const auto index = peer->getAvailableRenderingEngines().indexOf (softwareRendererName);
            if (index >= 0 && index != peer->getCurrentRenderingEngine())
            {
                savedRendererIndex = peer->getCurrentRenderingEngine();
                peer->setCurrentRenderingEngine (index);
            }
        }
    }
    // Each resize restarts the timer, so the restore runs 180 ms after the last one.
    restoreTimer.startTimer (settleMilliseconds);
}

void ZellEditor::restoreAfterResize()
{
    restoreTimer.stopTimer();
    // A held mouse button means the drag may not be over.
    if (juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
    {
        restoreTimer.startTimer (settleMilliseconds);
        return;
    }

    // snapped means the previous pass asked for a corrected size; bounds that still differ from
    // the parent's mean the host refused it.
    if (snapped)
    {
        snapped = false;
        // The host did not take the snapped size: follow its window again.
        if (auto* parent = getParentComponent(); parent != nullptr && parent->getLocalBounds() != getBounds())
            setBounds (parent->getLocalBounds());
    }

    const auto size = sizeOf (*this);
    // When a scale comes back, the window is resized to it. That resize returns through resized,
    // which restarts the settle timer while frozenPixelScale is positive, so this runs again to
    // confirm.
    if (const auto scale = sizing::aspectSnapScale (size, baseWidth, baseHeight, lastSettledSize, lastSnappedSize))
    {
        lastSnappedSize = size;
        snapped = true;
        setScaledSize (*scale);
        return;
    }

    // Settled: this size becomes the baseline, the renderer is restored and the content repaints
    // at its final scale.
    lastSettledSize = size;
    liveResize = false;
    if (auto* peer = getPeer(); peer != nullptr && savedRendererIndex >= 0)
        peer->setCurrentRenderingEngine (savedRendererIndex);
    savedRendererIndex = -1;
    content.repaint();
}

void ZellEditor::parentSizeChanged()
{
    hostSizeTimer.startTimer (hostSizeCheckMilliseconds);
}

void ZellEditor::checkHostSize()
{
    hostSizeTimer.stopTimer();

    auto* parent = getParentComponent();
    // Live resizes are left to restoreAfterResize.
    if (parent == nullptr || liveResize)
        return;

    const auto parentSize = sizeOf (*parent);
    // Within 2 pixels on each axis counts as matching, for example a parent of 801 x 500 around an
    // 800 x 500 editor.
    if (std::abs (parentSize.x - getWidth()) <= nudgeSlack && std::abs (parentSize.y - getHeight()) <= nudgeSlack)
        return;
    // Each parent size is nudged once, so a host that ignores the nudge is not asked again and
    // again.
    if (parentSize == lastNudgedParentSize)
        return;

    // Telling the host the same size again would be ignored; a one-pixel detour is not.
    lastNudgedParentSize = parentSize;
    const auto w = getWidth(), h = getHeight();
    // For example, 800 x 500 goes to 800 x 501 and back to 800 x 500.
    setSize (w, h + 1);
    setSize (w, h);
}

std::unique_ptr<juce::ComponentTraverser> ZellEditor::createKeyboardFocusTraverser()
{
    // Tab order: header, then the body groups in the order given, then footer; controls already
    // deleted are dropped.
    std::vector<NoDefaultFocusTraverser::Group> groups{ { &header } };
    for (const auto& bodyGroup : bodyFocusGroups)
    {
        NoDefaultFocusTraverser::Group group;
        for (const auto& control : bodyGroup)
            if (auto* c = control.getComponent())
                group.push_back (c);
        groups.push_back (std::move (group));
    }
    groups.push_back ({ &footer });
    return std::make_unique<NoDefaultFocusTraverser> (std::move (groups));
}

void ZellEditor::setFocusGroups (std::vector<NoDefaultFocusTraverser::Group> bodyGroups)
{
    bodyFocusGroups.clear();
    // Stored as SafePointers so a deleted control drops out of later walks instead of dangling.
    for (const auto& group : bodyGroups)
        bodyFocusGroups.emplace_back (group.begin(), group.end());
}

void ZellEditor::parentHierarchyChanged()
{
    tabEntry.attach();
}

void ZellEditor::updateMatchChip()
{
    const auto matchOn = processor.matchEnabled.load();
    // Repaints only on a change; matchPoll calls this four times a second.
    if (matchOn != matchChip.on)
    {
        matchChip.on = matchOn;
        matchChip.onAmount.target = matchOn ? 1.0f : 0.0f;
        matchChip.repaint();
    }

    const auto text = matchChipText (matchOn, processor.matchGainDb.load());
    if (text != matchChip.label)
    {
        matchChip.setLabel (text);
        matchChip.repaint();
    }
}
} // namespace zell
