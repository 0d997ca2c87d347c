#include "shell/gtk/switch_action.hpp"

#include <utility>

#include "shell/gtk/dialogs.hpp"

namespace korva::shell::gtk {

SwitchAction::SwitchAction(GActionMap* map, MenuAction action, std::string label,
                           const MenuSwitch& model, std::function<GtkWindow*()> parent)
    : model_(model),
      parent_(std::move(parent)),
      label_(std::move(label)),
      anchor_(std::make_shared<Anchor>(Anchor{this})) {
  const std::string name(action_name(action));
  action_.reset(g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(FALSE)));
  // Activated, a boolean action asks for the other state: the model decides.
  change_state_ = std::make_unique<ownership::Connection>(action_.get(), "change-state",
                                                          G_CALLBACK(on_change_state), this);
  g_action_map_add_action(map, G_ACTION(action_.get()));
  refresh();
}

SwitchAction::~SwitchAction() {
  anchor_->action = nullptr;
  change_state_.reset();
}

void SwitchAction::refresh() {
  if (changing_ || !model_.read) return;
  g_simple_action_set_state(action_.get(), g_variant_new_boolean(model_.read() ? TRUE : FALSE));
}

void SwitchAction::on_change_state(GSimpleAction* action, GVariant* value, gpointer self) {
  auto* check = static_cast<SwitchAction*>(self);
  if (check->changing_ || !check->model_.change) return;
  check->changing_ = true;
  g_simple_action_set_enabled(action, FALSE);
  // The answer comes on any thread; the main loop hands it to the action, if
  // it is still there.
  using Answer = std::pair<std::weak_ptr<Anchor>, std::optional<std::string>>;
  std::weak_ptr<Anchor> anchor = check->anchor_;
  check->model_.change(
      g_variant_get_boolean(value) != FALSE, [anchor](std::optional<std::string> error) {
        auto answer = std::make_unique<Answer>(anchor, std::move(error));
        g_idle_add(
            [](gpointer data) -> gboolean {
              const std::unique_ptr<Answer> received(static_cast<Answer*>(data));
              if (const auto alive = received->first.lock(); alive && alive->action != nullptr) {
                alive->action->changed(received->second);
              }
              return G_SOURCE_REMOVE;
            },
            answer.release());
      });
}

void SwitchAction::changed(const std::optional<std::string>& error) {
  changing_ = false;
  g_simple_action_set_enabled(action_.get(), TRUE);
  refresh();
  if (error) show_failure(parent_(), label_, *error);
}

}  // namespace korva::shell::gtk
