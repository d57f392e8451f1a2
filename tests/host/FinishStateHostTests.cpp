// The editor's colour finish is a root property of the plug-in state: it must come back from the
// chunk a host stores, as the menu wrote it, and a state without it must stay without it.
#include <memory>

#include <gtest/gtest.h>

#include "tests/host/HostedPlugin.h"

namespace
{
using zell::test::HostedPlugin;

const char* const bundlePaths[] = {
    ZELL_TEST_PLUGIN_BUNDLE,
    MOTES_DEESSER_BUNDLE,
};

std::unique_ptr<HostedPlugin> load (const char* path)
{
    juce::String error;
    auto plugin = HostedPlugin::load (path, 48000.0, 256, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

TEST (FinishStateThroughTheBundle, TheFinishSurvivesASaveAndRestoreIntoAFreshInstance)
{
    for (const auto* path : bundlePaths)
    {
        SCOPED_TRACE (path);
        auto first = load (path);
        ASSERT_NE (first, nullptr);

        auto xml = HostedPlugin::chunkToXml (first->getPluginChunk());
        ASSERT_NE (xml, nullptr);
        EXPECT_FALSE (xml->hasAttribute ("opalFinish")) << "a new instance has no finish yet: it reads purple";

        // What choosing "Black" leaves in the state: the boolean false, written as XML does it.
        juce::ValueTree chosen ("ZELL_STATE");
        chosen.setProperty ("opalFinish", false, nullptr);
        const auto written = chosen.createXml()->getStringAttribute ("opalFinish");
        xml->setAttribute ("opalFinish", written);
        first->setPluginChunk (HostedPlugin::xmlToChunk (*xml));

        const auto saved = first->getPluginChunk();
        auto fresh = load (path);
        ASSERT_NE (fresh, nullptr);
        fresh->setPluginChunk (saved);

        const auto resaved = HostedPlugin::chunkToXml (fresh->getPluginChunk());
        ASSERT_NE (resaved, nullptr);
        ASSERT_TRUE (resaved->hasAttribute ("opalFinish"));
        EXPECT_EQ (resaved->getStringAttribute ("opalFinish"), written);
        EXPECT_EQ (resaved->getIntAttribute ("opalFinish", 1), 0) << "black, as the editor reads it";

        // A later state without the property (an older project) takes it away again.
        xml->removeAttribute ("opalFinish");
        fresh->setPluginChunk (HostedPlugin::xmlToChunk (*xml));
        EXPECT_FALSE (HostedPlugin::chunkToXml (fresh->getPluginChunk())->hasAttribute ("opalFinish"));
    }
}
} // namespace
