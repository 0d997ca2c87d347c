#include "shell/menu.hpp"

#include "language/translate.hpp"

namespace korva::shell {

using language::fill;
using language::tr;

Menu default_menu(std::string_view product_name) {
  const MenuItem separator{};
  const MenuItem close{MenuAction::close_window, tr("Fechar Janela"), "<Control>w"};
  return Menu{
      // TRANSLATORS: %s is the product's name.
      .head = {{MenuAction::about, fill(tr("Sobre o %s"), {product_name}), ""}},
      .submenus =
          {
              {tr("Arquivo"), {close}},
              {tr("Editar"),
               {
                   {MenuAction::undo, tr("Desfazer"), "<Control>z", true},
                   {MenuAction::redo, tr("Refazer"), "<Shift><Control>z", true},
                   separator,
                   {MenuAction::cut, tr("Recortar"), "<Control>x", true},
                   {MenuAction::copy, tr("Copiar"), "<Control>c", true},
                   {MenuAction::paste, tr("Colar"), "<Control>v", true},
                   {MenuAction::select_all, tr("Selecionar Tudo"), "<Control>a", true},
               }},
              {tr("Visualizar"),
               {{MenuAction::toggle_full_screen, tr("Alternar Tela Cheia"), "F11"}}},
              {tr("Janela"),
               {
                   {MenuAction::minimize, tr("Minimizar"), ""},
                   {MenuAction::zoom, tr("Zoom"), ""},
                   separator,
                   close,
               }},
          },
      // TRANSLATORS: %s is the product's name.
      .tail = {{MenuAction::quit, fill(tr("Sair do %s"), {product_name}), "<Control>q"}},
  };
}

}  // namespace korva::shell
