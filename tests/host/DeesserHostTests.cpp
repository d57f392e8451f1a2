// End-to-end tests of what a host sees of the de-esser bundle: the module's classes, the
// parameters, the buses.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>

#include "tests/host/DeesserHostSupport.h"

namespace
{
using quell::test::loadDeesser;
using zell::test::HostedPlugin;

// JUCE's class IDs: its fixed words, then the manufacturer code "Zlau" and the plug-in code "Zqul",
// each 32-bit word in big-endian byte order.
std::array<unsigned char, 16> classId (juce::uint32 first, juce::uint32 second)
{
    std::array<unsigned char, 16> id{};
    const juce::uint32 words[] = { first, second, 0x5a6c6175 /* Zlau */, 0x5a71756c /* Zqul */ };
    // Each word goes in most significant byte first: byte b of word w lands at index w * 4 + b,
    // shifted right by 24, 16, 8 and 0 bits, so a word 0x11223344 becomes the bytes 11 22 33 44.
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            id[(size_t) (w * 4 + b)] = (unsigned char) (words[w] >> (24 - 8 * b));
    return id;
}

// The module opened as a host's scanner opens it, through its exports.
class DeesserModule : public ::testing::Test
{
protected:
    // Loads the shared object directly, runs ModuleEntry with its handle, and only then asks for
    // the factory. TearDown relies on the members set here.
    void SetUp() override
    {
        // The path inside the bundle is fixed to the x86_64 Linux folder, so the test finds the
        // binary only in a bundle laid out for that architecture.
        const auto binary = juce::File (MOTES_DEESSER_BUNDLE).getChildFile ("Contents/x86_64-linux/Motes De-esser.so");
        ASSERT_TRUE (binary.existsAsFile()) << binary.getFullPathName();
        // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here with
        // dlerror's message rather than at a later call. RTLD_LOCAL keeps the module's symbols out
        // of the global scope.
        handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();
        using Entry = bool (*) (void*);
        // ModuleExit is kept in a member because TearDown calls it; ModuleEntry is needed only
        // once, so it stays local.
        moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit"));
        auto moduleEntry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry"));
        ASSERT_NE (moduleEntry, nullptr);
        ASSERT_NE (moduleExit, nullptr);
        // ModuleEntry must report success before GetPluginFactory is looked up and called.
        ASSERT_TRUE (moduleEntry (handle));
        auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));
        ASSERT_NE (getFactory, nullptr);
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    // Undoes SetUp in reverse: releases the factory, calls ModuleExit, then unloads the library.
    // Each step runs only if SetUp got far enough to set its member.
    void TearDown() override
    {
        if (factory != nullptr)
            factory->release();
        if (moduleExit != nullptr)
            moduleExit();
        if (handle != nullptr)
            dlclose (handle);
    }

    void* handle = nullptr;
    bool (*moduleExit)() = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
};

// Reads the factory's own info, then each registered class through IPluginFactory2 by index.
TEST_F (DeesserModule, RegistersTheComponentAndControllerClassesOfCorvelEngineering)
{
    ASSERT_NE (factory, nullptr);
    Steinberg::PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Corvel Engineering");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_NE (info.flags & Steinberg::PFactoryInfo::kUnicode, 0) << "the factory should announce Unicode strings";

    // IPluginFactory2's interface ID, so the test needs none of the SDK's compiled parts.
    const Steinberg::TUID factory2Id = INLINE_UID (0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    Steinberg::IPluginFactory2* factory2 = nullptr;
    // queryInterface hands back a second interface pointer, which is released at the end of the
    // test.
    ASSERT_EQ (factory->queryInterface (factory2Id, reinterpret_cast<void**> (&factory2)), Steinberg::kResultOk);
    ASSERT_NE (factory2, nullptr);

    struct Expected
    {
        const char* category;
        std::array<unsigned char, 16> id;
    };
    // Order matters: index 0 must be the processor class and index 1 the controller, told apart by
    // their first two ID words.
    const Expected expected[] = {
        { "Audio Module Class", classId (0xABCDEF01, 0x9182FAEB) },
        { "Component Controller Class", classId (0xABCDEF01, 0x1234ABCD) },
    };
    // Exactly two classes are expected, which also bounds the loop below.
    ASSERT_EQ (factory->countClasses(), 2);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (expected[i].category);
        Steinberg::PClassInfo2 classInfo;
        ASSERT_EQ (factory2->getClassInfo2 (i, &classInfo), Steinberg::kResultOk);
        EXPECT_STREQ (classInfo.category, expected[i].category);
        EXPECT_STREQ (classInfo.name, "Motes De-Esser");
        EXPECT_STREQ (classInfo.vendor, "Corvel Engineering");
        EXPECT_STREQ (classInfo.version, "1.0.12");
        EXPECT_STREQ (classInfo.subCategories, "Fx|Fx|Dynamics");
        // Compared as a fixed string, so building against a different SDK makes this expectation
        // fail.
        EXPECT_STREQ (classInfo.sdkVersion, "VST 3.7.2") << "the SDK inside Debian's JUCE 7.0.5";
        EXPECT_EQ (classInfo.cardinality, (Steinberg::int32) Steinberg::PClassInfo::kManyInstances);
        // All 16 bytes are compared with the big-endian layout classId builds.
        EXPECT_EQ (std::memcmp (classInfo.cid, expected[i].id.data(), 16), 0) << "class ID not as JUCE forms it";
    }
    factory2->release();
}

// Hosts the bundle at 48 kHz in 64-sample blocks. SetUp does not assert the load, so each test
// checks hosted itself first.
class DeesserHost : public ::testing::Test
{
protected:
    void SetUp() override { hosted = loadDeesser (48000.0, 64); }
    std::unique_ptr<HostedPlugin> hosted;
};

TEST_F (DeesserHost, ListsTheParametersInLayoutOrderWithBypassLast)
{
    ASSERT_NE (hosted, nullptr);
    auto& plugin = hosted->instance();
    EXPECT_EQ (hosted->description().name, "Motes De-Esser");
    EXPECT_EQ (hosted->description().manufacturerName, "Corvel Engineering");
    EXPECT_EQ (hosted->description().version, "1.0.12");
    EXPECT_EQ (hosted->description().category, "Fx|Fx|Dynamics");

    struct Expected
    {
        const char* name;
        const char* defaultText;
        bool automatable;
    };
    // Lookahead is the only parameter expected not to be automatable; Bypass must come last.
    const Expected expected[] = {
        { "Threshold", "-30.0 dB", true },
        { "Range", "10.0 dB", true },
        { "Frequency From", "5.50 kHz", true },
        { "Mode", "Split Band", true },
        { "Detection", "Relative", true },
        { "Lookahead", "2.00 ms", false },
        { "Release", "60.0 ms", true },
        { "Stereo Link", "100%", true },
        { "Listen", "Off", true },
        { "Frequency To", "20.0 kHz", true },
        { "Mix", "100%", true },
        { "Output", "0.0 dB", true },
        { "External Sidechain", "Off", true },
        { "Bypass", "Off", true },
    };
    const auto& parameters = plugin.getParameters();
    ASSERT_EQ (parameters.size(), 14);
    for (int i = 0; i < 14; ++i)
    {
        auto* parameter = parameters[i];
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (parameter->getName (1024), expected[i].name);
        // The same text is checked twice: first that the declared default prints as expected, then
        // that the current value equals that default.
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 1024), expected[i].defaultText);
        EXPECT_EQ (parameter->getText (parameter->getValue(), 1024), expected[i].defaultText)
            << "a new instance should start at its defaults";
        EXPECT_EQ (parameter->isAutomatable(), expected[i].automatable);
    }
    // Compares pointers, so Bypass must be the very object at index 13, not merely one with the
    // same name.
    EXPECT_EQ (plugin.getBypassParameter(), parameters[13]) << "the last parameter should be the host's bypass";
}

TEST_F (DeesserHost, HasStereoMainBusesAnOptionalSidechainAndNoMidi)
{
    ASSERT_NE (hosted, nullptr);
    auto& plugin = hosted->instance();
    EXPECT_FALSE (plugin.acceptsMidi());
    EXPECT_FALSE (plugin.producesMidi());
    EXPECT_FALSE (hosted->description().isInstrument);

    // Two input buses (main and sidechain) and one output bus.
    ASSERT_EQ (plugin.getBusCount (true), 2);
    ASSERT_EQ (plugin.getBusCount (false), 1);
    EXPECT_EQ (plugin.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (plugin.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    // The sidechain bus exists but starts disabled until a layout enables it.
    EXPECT_FALSE (plugin.getBus (true, 1)->isEnabled()) << "the sidechain starts inactive";

    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        Set main, sidechain;
        bool accepted;
    };
    // A disabled sidechain means the second bus is off. Mono and stereo may pair with either
    // sidechain width, while a four-channel main bus is rejected.
    const Case cases[] = {
        { "mono", Set::mono(), Set::disabled(), true },
        { "stereo with a mono sidechain", Set::stereo(), Set::mono(), true },
        { "mono with a stereo sidechain", Set::mono(), Set::stereo(), true },
        { "quadraphonic", Set::quadraphonic(), Set::disabled(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (hosted->supportsLayout (HostedPlugin::makeLayout (c.main, c.sidechain)), c.accepted);
    }
}

TEST_F (DeesserHost, ReportsTheDefaultLookaheadAsLatencyAndTail)
{
    ASSERT_NE (hosted, nullptr);
    // The expected value is passed to latencySamples as well: 2 ms at 48000 Hz is 0.002 × 48000 =
    // 96 samples.
    EXPECT_EQ (hosted->latencySamples (96), 96) << "2 ms at 48 kHz";
    // The tail is the same 96 samples expressed in seconds, 96 / 48000 = 0.002 s, with a 1e-9
    // tolerance for floating-point rounding.
    EXPECT_NEAR (hosted->instance().getTailLengthSeconds(), 96.0 / 48000.0, 1.0e-9);
}
} // namespace
