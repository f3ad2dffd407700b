/*
 * Runs the ImGui side of a frame: Frame opens an ImGui frame, passes the window size to the
 * UiSystem, has it draw into the background draw list, then lays a borderless ImGui text input
 * over the focused field and renders. Impl holds what lasts between frames: the context, one flag
 * per back end, and the edit buffer with the field it belongs to. Edits flow from the buffer to
 * the field through SetText; the field's text is copied into the buffer only when an edit starts.
 * Frame does nothing until Init has succeeded, and Shutdown undoes Init in reverse order.
 */
#include "engine/ui/ImGuiLayer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ImGuiPainter.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Includes the terminating zero, so an edit holds at most 511 bytes whatever the field's character
// limit is.
constexpr size_t EDIT_BUFFER_BYTES = 512;

#if defined(__EMSCRIPTEN__)
constexpr const char* PLATFORM_GLSL_VERSION = "#version 300 es";  // WebGL2
#else
constexpr const char* PLATFORM_GLSL_VERSION = "#version 330 core";
#endif

// Keeps an ImGui edit within the field's character limit as it is typed or pasted.
int LimitEdit(ImGuiInputTextCallbackData* data) {
    const int limit = *static_cast<const int*>(data->UserData);
    const std::string_view text(data->Buf, static_cast<size_t>(data->BufTextLen));
    // The limit counts code points but ImGui deletes bytes, so the cut is a byte offset: limit 3
    // on "añbc" (5 bytes) keeps 4 bytes and deletes 1 at offset 4. Limit 0 keeps everything.
    const auto kept = static_cast<int>(TruncateToCodePoints(text, limit).size());
    if (kept < data->BufTextLen) data->DeleteChars(kept, data->BufTextLen - kept);
    return 0;
}

}  // namespace

struct ImGuiLayer::Impl {
    Impl(UiSystem& system, std::future<UiFontAtlas> baking) : ui(system), baking(std::move(baking)) {}

    void EditFocusedField();

    UiSystem& ui;
    std::future<UiFontAtlas> baking;
    UiFontAtlas baked;  // outlives the context, which only borrows its atlas
    // Bound to the member itself, so it sees the fonts that Init later assigns into baked.
    const UiFonts& fonts = baked.fonts;
    ImGuiContext* context = nullptr;
    bool sdlBackend = false;
    bool glBackend = false;
    // The field that buffer was filled from, null while no edit runs; a mismatch with the focused
    // field starts a new edit.
    InputField* editing = nullptr;
    bool focusPending = false;
    int limit = 0;
    char buffer[EDIT_BUFFER_BYTES] = {};
};

ImGuiLayer::ImGuiLayer(UiSystem& ui, std::future<UiFontAtlas> fonts)
    : _impl(std::make_unique<Impl>(ui, std::move(fonts))) {}

ImGuiLayer::~ImGuiLayer() {
    Shutdown();
}

bool ImGuiLayer::Init(void* sdlWindow, void* glContext, const char* glslVersion) {
    // A repeated call starts nothing and reports the first outcome, even a failure, because the
    // context stays until Shutdown. Taking the future below leaves it invalid, so an Init after
    // Shutdown bakes the fonts anew.
    if (_impl->context) return Initialised();
    IMGUI_CHECKVERSION();
    // Taken before the context exists: a bake still running must not see one (UiFontAtlas).
    _impl->baked = _impl->baking.valid() ? _impl->baking.get() : UiFontAtlas::Bake();
    for (const std::string& warning : _impl->baked.warnings) Log::Write(LogLevel::Warning, warning);
    _impl->context = ImGui::CreateContext(_impl->baked.atlas.get());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the game keeps no ImGui window layout between runs
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    _impl->sdlBackend = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(sdlWindow), glContext);
    // Tried only once the SDL2 back end runs; the two flags tell Shutdown which back ends to stop.
    _impl->glBackend =
        _impl->sdlBackend && ImGui_ImplOpenGL3_Init(glslVersion ? glslVersion : PLATFORM_GLSL_VERSION);
    if (!Initialised()) Log::Error("UI layer: the ImGui SDL2/OpenGL3 back ends did not start");
    return Initialised();
}

bool ImGuiLayer::Initialised() const {
    return _impl->sdlBackend && _impl->glBackend;
}

void ImGuiLayer::ProcessEvent(const void* sdlEvent) {
    if (_impl->sdlBackend && sdlEvent) ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
}

bool ImGuiLayer::WantsTextInput() const {
    // The context is tested first because GetIO needs a current one.
    return _impl->editing || (_impl->context && ImGui::GetIO().WantTextInput);
}

int ImGuiLayer::TextInputLimit() const {
    return _impl->editing ? _impl->editing->CharacterLimit() : 0;
}

void ImGuiLayer::Frame() {
    if (!Initialised()) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiIO& io = ImGui::GetIO();
    UiSystem& ui = _impl->ui;
    // The SDL2 back end refreshes DisplaySize in its NewFrame, so it is read after that call and
    // handed on before Draw.
    ui.SetWindowSize({io.DisplaySize.x, io.DisplaySize.y});
    InputField* focused = ui.FocusedInput();
    // The same focused-and-visible test as in EditFocusedField, so the flag agrees with whether
    // the text input is laid over the field.
    ui.SetExternalEditor(focused && ui.IsVisible(*focused));
    // The background list renders behind every ImGui window, which keeps the text input on top of
    // the drawn UI.
    ImGuiPainter painter(*ImGui::GetBackgroundDrawList(), _impl->fonts);
    ui.Draw(painter);
    _impl->EditFocusedField();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void ImGuiLayer::Impl::EditFocusedField() {
    InputField* field = ui.FocusedInput();
    if (!field || !ui.IsVisible(*field)) {
        // Focus is left alone; clearing editing makes the field's text load afresh once it is
        // visible again.
        editing = nullptr;
        return;
    }
    if (field != editing) {
        editing = field;
        focusPending = true;
        const std::string& text = field->Text();
        // One byte stays free for the terminator. A 600-byte text is first cut to 511; text[511],
        // the first byte left out, then shows whether the cut falls inside a character.
        size_t bytes = std::min(text.size(), EDIT_BUFFER_BYTES - 1);
        // Never cut a character in half: back up to the start of a UTF-8 sequence.
        while (bytes < text.size() && bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0u) == 0x80u)
            --bytes;
        std::memcpy(buffer, text.data(), bytes);
        buffer[bytes] = '\0';
    }
    const UiRect rect = ui.PixelRect(field->Object());
    const InputFieldStyle& style = field->Style();
    // The absolute value keeps the size positive for a mirrored element. A 48-unit font at UI
    // scale 0.5 and object scale 1 comes to 24 pixels.
    const float pixelsPerUnit = ui.Scale() * std::abs(field->Object().GetTransform().LossyScale().y);
    const float pixels = std::max(style.fontSize * pixelsPerUnit, 1.0f);
    ImFont* font = fonts.Pick(pixels, style.bold, buffer);

    ImGui::SetNextWindowPos(ImVec2(rect.min.x, rect.min.y));
    ImGui::SetNextWindowSize(ImVec2(rect.Width(), rect.Height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // Vertical padding centres the line and makes the input as tall as the field: a 100-pixel
    // rectangle with 48-pixel text gets 26 above and below.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.padding * pixelsPerUnit,
                                                           std::max((rect.Height() - pixels) * 0.5f, 0.0f)));
    const glm::vec4& c = style.textColor;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(c.r, c.g, c.b, c.a));
    // All three frame states are transparent, so the element's own background shows through.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(0, 0, 0, 0));
    constexpr ImGuiWindowFlags WINDOW_FLAGS = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                              ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                              ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::Begin("##text_field", nullptr, WINDOW_FLAGS);
    if (font) {
        ImGui::PushFont(font);
        // Stretches the baked size to the wanted one: a font baked at 32 for 48 pixels gets a
        // scale of 1.5.
        ImGui::SetWindowFontScale(pixels / font->FontSize);
    }
    if (focusPending) {
        // Applies to the next widget, so it must precede InputText; it is sent once per edit.
        ImGui::SetKeyboardFocusHere();
        focusPending = false;
    }
    limit = field->CharacterLimit();
    ImGui::SetNextItemWidth(rect.Width());
    const bool entered = ImGui::InputText(
        "##text", buffer, EDIT_BUFFER_BYTES,
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackEdit, LimitEdit, &limit);
    // The item queries refer to the last submitted widget, so both must follow InputText directly.
    if (ImGui::IsItemEdited()) field->SetText(buffer);
    const bool finished = entered || ImGui::IsItemDeactivated();
    if (font) ImGui::PopFont();
    ImGui::End();
    // The counts must match the four colours and three style variables pushed above, or ImGui's
    // stacks go out of balance.
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(3);
    if (finished) {
        // Stores the final text before the edit ends, so it is in the field when OnEndEdit
        // publishes; an unchanged text publishes no value change.
        field->SetText(buffer);
        field->DeactivateInputField();
        editing = nullptr;
    }
}

void ImGuiLayer::Shutdown() {
    // Lets the destructor follow an explicit Shutdown without stopping anything twice.
    if (!_impl->context) return;
    // The back-end shutdowns work on the current context, so this one is selected first and
    // destroyed last.
    ImGui::SetCurrentContext(_impl->context);
    if (_impl->glBackend) ImGui_ImplOpenGL3_Shutdown();
    if (_impl->sdlBackend) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_impl->context);
    _impl->context = nullptr;
    _impl->sdlBackend = _impl->glBackend = false;
    _impl->editing = nullptr;
}

}  // namespace engine
