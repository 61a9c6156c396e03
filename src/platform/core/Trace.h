// The one trace output: texts are discarded unless a sink is installed (tests install one).
#pragma once

#include <QString>
#include <functional>

namespace trace {
void Write(const QString& text);
// Installs the sink that receives every trace text; an empty function restores discarding.
void SetSink(std::function<void(const QString&)> sink);
}
