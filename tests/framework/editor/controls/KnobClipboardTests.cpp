#include <atomic>
#include <future>
#include <thread>

#include "tests/framework/editor/controls/KnobTestFixture.h"
#include "tests/support/PopupMenuTestSupport.h"

// Last: Xlib's macros (None, Bool, Status) clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zell::test
{
namespace
{
// Another X client with a connection of its own: it owns the clipboard with a text, as a second
// application would after the user copied something there, or reads what the plug-in put on it.
// Everything goes through the X server, not through JUCE's copy of its own clipboard text.
class ForeignClipboard
{
public:
    ForeignClipboard()
    {
        display = XOpenDisplay (nullptr);
        if (display != nullptr)
        {
            window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
            clipboard = XInternAtom (display, "CLIPBOARD", False);
            utf8 = XInternAtom (display, "UTF8_STRING", False);
            targets = XInternAtom (display, "TARGETS", False);
            property = XInternAtom (display, "ZELL_TEST_PASTE", False);
        }
    }

    ~ForeignClipboard()
    {
        stopServing();
        if (display != nullptr)
        {
            XDestroyWindow (display, window);
            XCloseDisplay (display);
        }
    }

    bool connected() const { return display != nullptr; }

    // Takes the selections (JUCE reads PRIMARY first, then CLIPBOARD) and answers requests for the text
    // from a thread of its own until stopped.
    void own (const juce::String& text)
    {
        stopServing();
        served = text.toStdString();
        XSetSelectionOwner (display, XA_PRIMARY, window, CurrentTime);
        XSetSelectionOwner (display, clipboard, window, CurrentTime);
        XSync (display, False); // owned before anyone asks
        serving = true;
        server = std::thread ([this] { serve(); });
    }

    // Asks the owner of CLIPBOARD for its text; the owner (the plug-in) answers from its message
    // thread, which the caller keeps pumping.
    std::future<juce::String> readAsync()
    {
        stopServing();
        return std::async (std::launch::async, [this] { return read(); });
    }

private:
    void stopServing()
    {
        serving = false;
        if (server.joinable())
            server.join();
    }

    void serve()
    {
        while (serving)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
                if (event.type == SelectionRequest)
                    answer (event.xselectionrequest);
            }
            juce::Thread::sleep (1);
        }
    }

    void answer (const XSelectionRequestEvent& request)
    {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = request.display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property;

        if (request.target == targets)
        {
            Atom offered[] = { utf8, XA_STRING };
            XChangeProperty (display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                             reinterpret_cast<unsigned char*> (offered), 2);
        }
        else if (request.target == utf8 || request.target == XA_STRING)
        {
            XChangeProperty (display, request.requestor, request.property, request.target, 8, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (served.data()), (int) served.size());
        }
        else
        {
            reply.property = 0;
        }
        XSendEvent (display, request.requestor, False, 0, reinterpret_cast<XEvent*> (&reply));
        XFlush (display);
    }

    juce::String read()
    {
        XConvertSelection (display, clipboard, utf8, property, window, CurrentTime);
        XFlush (display);
        for (int i = 0; i < 2000; ++i)
        {
            XEvent event;
            if (XCheckTypedWindowEvent (display, window, SelectionNotify, &event))
            {
                if (event.xselection.property == 0)
                    return "<refused>";
                Atom type{};
                int format = 0;
                unsigned long count = 0, remaining = 0;
                unsigned char* data = nullptr;
                XGetWindowProperty (display, window, property, 0, 1024, True, AnyPropertyType, &type, &format, &count,
                                    &remaining, &data);
                const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) count);
                XFree (data);
                return text;
            }
            juce::Thread::sleep (1);
        }
        return "<no answer>";
    }

    Display* display = nullptr;
    Window window{};
    Atom clipboard{}, utf8{}, targets{}, property{};
    std::string served;
    std::atomic<bool> serving{ false };
    std::thread server;
};

class KnobClipboardTest : public KnobFixture
{
protected:
    void SetUp() override
    {
        KnobFixture::SetUp();
        ASSERT_TRUE (other.connected());
    }

    juce::Component* openMenu()
    {
        input->click (dialCentre(), SyntheticInput::right());
        return waitForOpenMenuWindow();
    }

    bool pasteEnabledInMenu()
    {
        auto* menu = openMenu();
        if (menu == nullptr)
            return false;
        bool enabled = false;
        for (const auto& item : menuItems (*menu))
            if (item.title == "Paste value")
                enabled = item.enabled;
        dismissMenus();
        return enabled;
    }

    ForeignClipboard other;
};

TEST_F (KnobClipboardTest, PasteIsOfferedOnlyForAShortTextWithADigit)
{
    struct Case
    {
        const char* text;
        bool offered;
    };
    const Case cases[] = {
        { "3.5 dB", true },
        { "  -12  ", true },                      // trimmed
        { "abc", false },                         // no digit
        { "", false },                            // nothing
        { "12345678901234567890123", true },      // 23 characters
        { "123456789012345678901234", false },    // 24 characters
        { "   1234567890123456789012   ", true }, // 22 once trimmed
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\"");
        other.own (c.text);
        EXPECT_EQ (clipboardHoldsNumber(), c.offered);
        EXPECT_EQ (pasteEnabledInMenu(), c.offered);
    }
}

TEST_F (KnobClipboardTest, PasteValueAppliesAnotherApplicationsTextAsOneGesture)
{
    other.own ("3.5 dB");
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (chooseMenuItem (*menu, "Paste value"));
    ASSERT_TRUE (pumpUntil ([this] { return gestures->ends.load() == 1; }));
    EXPECT_NEAR (real(), 3.5f, 1.0e-3f);
    EXPECT_EQ (gestures->begins.load(), 1);
    EXPECT_EQ (undoSteps(), 1);
    dismissMenus();
}

TEST_F (KnobClipboardTest, PasteChecksTheClipboardAgainWhenChosen)
{
    other.own ("3.5 dB");
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    other.own ("no number here"); // changed while the menu was open
    ASSERT_TRUE (chooseMenuItem (*menu, "Paste value"));
    // The choice runs once the menu has closed.
    ASSERT_TRUE (pumpUntil ([] { return findOpenMenuWindow() == nullptr; }));
    dispatchPending();
    EXPECT_EQ (gestures->begins.load(), 0);
    EXPECT_NEAR (real(), 0.0f, 1.0e-3f);
    dismissMenus();
}

class KnobClipboardOnReleaseTest : public KnobClipboardTest
{
protected:
    juce::String parameterId() const override { return "release"; }
};

// A pasted text is read as a typed one: seconds are converted, while a level, or digits that are no
// number, are offered (the clipboard holds a digit) but refused, and the value stays.
TEST_F (KnobClipboardOnReleaseTest, PastedTextThatMeansSomethingElseKeepsTheValue)
{
    const TextCase cases[] = {
        { "5.0 dB", std::nullopt },
        { "--5", std::nullopt },
        { "1/2", std::nullopt },
        { "2 sec", 500.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setNormalised (parameter().convertTo0to1 (60.0f));
        other.own (c.text);
        auto* menu = openMenu();
        ASSERT_NE (menu, nullptr);
        ASSERT_TRUE (chooseMenuItem (*menu, "Paste value"));
        // The choice runs once the menu has closed.
        ASSERT_TRUE (pumpUntil ([] { return findOpenMenuWindow() == nullptr; }));
        dispatchPending();
        if (c.expected.has_value())
        {
            ASSERT_TRUE (pumpUntil ([this] { return gestures->ends.load() == 1; }));
        }
        expectTextResult (c, 60.0f);
        dismissMenus();
    }
}

TEST_F (KnobClipboardTest, CopyValuePutsTheValueTextOnTheClipboardForOtherApplications)
{
    setNormalised (parameter().convertTo0to1 (-7.5f));
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (chooseMenuItem (*menu, "Copy value"));
    dismissMenus(); // the choice runs once the menu has closed

    auto reading = other.readAsync();
    ASSERT_TRUE (pumpUntil ([&] { return reading.wait_for (std::chrono::seconds (0)) == std::future_status::ready; }));
    EXPECT_EQ (reading.get(), parameter().getText (normalised(), 32));
    EXPECT_EQ (gestures->begins.load(), 0) << "copying changes nothing";
}
} // namespace
} // namespace zell::test
