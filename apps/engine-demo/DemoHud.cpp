#include "apps/engine-demo/DemoHud.h"

#include <charconv>
#include <cstring>

#include "apps/engine-demo/DemoBall.h"
#include "engine/core/Wiring.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace demo {

void DemoHud::Require(engine::Wiring& wiring) {
    wiring.Require(_ball, "DemoHud._ball");
}

void DemoHud::Start() {
    if (!_ball) return;  // the wiring has logged what it missed
    _count = _ball->BounceCount().Subscribe([this](const int& bounces) { ShowBounces(bounces); });
    _clicks = _reset.OnClick().Subscribe([this](const engine::Unit&) { _ball->ResetToStart(); });
}

void DemoHud::ShowBounces(int bounces) {
    // Formatted into a fixed buffer: the label changes at every bounce, and a bounce must not allocate.
    char text[32];
    const size_t prefix = std::strlen(LABEL_PREFIX);
    std::memcpy(text, LABEL_PREFIX, prefix);
    const auto [end, ec] = std::to_chars(text + prefix, text + sizeof text, bounces);
    _label.SetText(std::string_view(text, ec == std::errc() ? static_cast<size_t>(end - text) : prefix));
}

}  // namespace demo
