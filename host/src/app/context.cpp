#include "app/context.hpp"

#include "assets/asset_service.hpp"
#include "bridge/scripts.hpp"
#include "bridge/sender.hpp"
#include "language/rule.hpp"
#include "language/setup.hpp"
#include "toolbox/version.hpp"

namespace korva::app {

shell::AppContext build_context() {
  shell::AppContext context;
  context.product_name = kProductName;
  context.version = toolbox::kVersion;
  context.identifier = kIdentifier;
  context.application_id = kApplicationId;
  context.windows.push_back(shell::WindowSettings{
      .label = "main",
      .title = kProductName,
      .width = 800,
      .height = 600,
      .resizable = true,
      .url = std::string(assets::kOrigin) + "/index.html",
  });
  context.assets = assets::embedded_assets();
  context.run_token = bridge::make_run_token();
  context.page_script = bridge::injected_script(
      context.run_token, language::page_language_tag(language::process_language()));
  return context;
}

}  // namespace korva::app
