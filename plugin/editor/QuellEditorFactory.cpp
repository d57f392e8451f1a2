// The processor's editor is made here, in the editor library, so the processor library never depends on
// the editor's.
#include "framework/editor/look/Theme.h"
#include "plugin/editor/QuellEditor.h"
#include "plugin/processor/QuellProcessor.h"

namespace quell
{
juce::AudioProcessorEditor* QuellProcessor::createEditor()
{
    zell::skinOverride() = zell::SkinOverride::chosen (zell::Skin::opal);
    return new QuellEditor (*this);
}
} // namespace quell
