#pragma once
// Puts the retained UI on a real window through Dear ImGui's SDL2 and OpenGL3 back ends. The
// platform's windowed loop owns the window and GL context and drives this layer:
//   Init once after the context is current; ProcessEvent for every SDL event; Frame once per frame
//   after the scene was rendered and before the swap; Shutdown (or destruction) before the context goes.
// Headless runs never make one. The pointers are opaque so that no SDL or GL header leaks from here.
// Main thread only.
#include <future>
#include <memory>

#include "engine/ui/UiFonts.h"

namespace engine {

class UiSystem;

class ImGuiLayer {
  public:
    // fonts: the UI fonts being baked (UiFontAtlas::BakeAsync), taken by Init; without it Init bakes
    // them itself.
    explicit ImGuiLayer(UiSystem& ui, std::future<UiFontAtlas> fonts = {});
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // sdlWindow: the SDL_Window*, glContext: its SDL_GLContext. Takes (or bakes) the fonts. False
    // (logged) when a back end refuses; the layer then draws nothing. glslVersion: the back end's
    // shader version line; nullptr picks the platform's ("#version 330 core" on the desktop,
    // "#version 300 es" in the browser).
    bool Init(void* sdlWindow, void* glContext, const char* glslVersion = nullptr);
    // sdlEvent: a const SDL_Event*. Lets ImGui see keys, text and mouse for the focused text field.
    void ProcessEvent(const void* sdlEvent);
    // New ImGui frame, the UI drawn at the window's current size, the focused field edited, rendered.
    void Frame();
    void Shutdown();

    bool Initialised() const;
    // While a field is being edited (from the frame it is focused in): keys belong to it (the
    // platform may open a soft keyboard).
    bool WantsTextInput() const;
    // The edited field's limit in characters (0 = none, or no field edited).
    int TextInputLimit() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
