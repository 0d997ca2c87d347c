#include "shell/menu.hpp"

namespace korva::shell {

Menu default_menu(std::string_view product_name) {
  const std::string name(product_name);
  const MenuItem separator{};
  const MenuItem close{MenuAction::close_window, "Fechar Janela", "<Control>w"};
  return Menu{
      .head = {{MenuAction::about, "Sobre o " + name, ""}},
      .submenus =
          {
              {"Arquivo", {close}},
              {"Editar",
               {
                   {MenuAction::undo, "Desfazer", "<Control>z", true},
                   {MenuAction::redo, "Refazer", "<Shift><Control>z", true},
                   separator,
                   {MenuAction::cut, "Recortar", "<Control>x", true},
                   {MenuAction::copy, "Copiar", "<Control>c", true},
                   {MenuAction::paste, "Colar", "<Control>v", true},
                   {MenuAction::select_all, "Selecionar Tudo", "<Control>a", true},
               }},
              {"Visualizar", {{MenuAction::toggle_full_screen, "Alternar Tela Cheia", "F11"}}},
              {"Janela",
               {
                   {MenuAction::minimize, "Minimizar", ""},
                   {MenuAction::zoom, "Zoom", ""},
                   separator,
                   close,
               }},
          },
      .tail = {{MenuAction::quit, "Sair do " + name, "<Control>q"}},
  };
}

}  // namespace korva::shell
