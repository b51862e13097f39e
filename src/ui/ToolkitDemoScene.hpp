#pragma once
// A scene that shows the menu toolkit on screen: choice menus with paging, a settings form, the
// notice window with a prompt and a pooled list of lines.
namespace engine {
class Engine;
}

namespace arena {

/// Builds the toolkit's showcase into `e` (the windows open during the first frames).
void BuildToolkitDemoScene(engine::Engine& e);

}  // namespace arena
