#include "shell/menu.hpp"

#include "language/translate.hpp"

namespace korva::shell {

using language::fill;
using language::tr;

Menu default_menu(std::string_view product_name) {
  const MenuItem separator{};
  const MenuItem close{MenuAction::close_window, tr("Fechar Janela")};
  return Menu{
      // TRANSLATORS: %s is the product's name.
      .head = {{MenuAction::about, fill(tr("Sobre o %s"), {product_name})}},
      .submenus =
          {
              {tr("Arquivo"), {close}},
              {tr("Editar"),
               {
                   {MenuAction::undo, tr("Desfazer")},
                   {MenuAction::redo, tr("Refazer")},
                   separator,
                   {MenuAction::cut, tr("Recortar")},
                   {MenuAction::copy, tr("Copiar")},
                   {MenuAction::paste, tr("Colar")},
                   {MenuAction::select_all, tr("Selecionar Tudo")},
               }},
              {tr("Visualizar"), {{MenuAction::toggle_full_screen, tr("Alternar Tela Cheia")}}},
              {tr("Janela"),
               {
                   {MenuAction::minimize, tr("Minimizar")},
                   {MenuAction::zoom, tr("Zoom")},
                   separator,
                   close,
               }},
          },
      // TRANSLATORS: %s is the product's name.
      .tail = {{MenuAction::quit, fill(tr("Sair do %s"), {product_name})}},
  };
}

ActionScope action_scope(MenuAction action) {
  switch (action) {
    case MenuAction::about:
    case MenuAction::quit:
    case MenuAction::daily_wallpaper:
    case MenuAction::daily_from_favourites:
      return ActionScope::application;
    case MenuAction::separator:
    case MenuAction::close_window:
    case MenuAction::undo:
    case MenuAction::redo:
    case MenuAction::cut:
    case MenuAction::copy:
    case MenuAction::paste:
    case MenuAction::select_all:
    case MenuAction::toggle_full_screen:
    case MenuAction::minimize:
    case MenuAction::zoom:
    case MenuAction::reload:
      break;
  }
  return ActionScope::window;
}

std::string_view action_name(MenuAction action) {
  switch (action) {
    case MenuAction::separator:
      return "";
    case MenuAction::about:
      return "about";
    case MenuAction::quit:
      return "quit";
    case MenuAction::close_window:
      return "close";
    case MenuAction::undo:
      return "undo";
    case MenuAction::redo:
      return "redo";
    case MenuAction::cut:
      return "cut";
    case MenuAction::copy:
      return "copy";
    case MenuAction::paste:
      return "paste";
    case MenuAction::select_all:
      return "select-all";
    case MenuAction::toggle_full_screen:
      return "fullscreen";
    case MenuAction::minimize:
      return "minimize";
    case MenuAction::zoom:
      return "zoom";
    case MenuAction::daily_wallpaper:
      return "daily-wallpaper";
    case MenuAction::daily_from_favourites:
      return "daily-from-favourites";
    case MenuAction::reload:
      return "reload";
  }
  return "";
}

std::string scoped_action_name(MenuAction action) {
  const std::string_view prefix =
      action_scope(action) == ActionScope::application ? "app." : "win.";
  return std::string(prefix) + std::string(action_name(action));
}

}  // namespace korva::shell
