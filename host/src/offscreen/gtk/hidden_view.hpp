// One web view that is never shown, painting a list of jobs with the pages'
// engine on the window's thread. The view loads an empty document in the
// pages' origin and, for each job, runs the page script (painting_script.js)
// that draws on a canvas, hands its pixels over in strips as the pages do
// (the view's scheme feeds them to pixels::page_pictures(), which encodes the
// PNG), then posts the picture's name to the job's painted-picture address
// (offscreen/render.hpp), which only this view's web context answers: there
// the view takes the picture's file. RenderProgress decides what comes next;
// this class is its hands in WebKit.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "assets/asset_service.hpp"
#include "offscreen/render.hpp"
#include "offscreen/render_progress.hpp"
#include "ownership/glib.hpp"

namespace korva::offscreen::gtk {

class HiddenView {
 public:
  // `done` is called once, from inside the loop; the object may be destroyed
  // only after that call has returned (or at any time, which abandons the
  // work). `assets` outlives the object.
  HiddenView(const assets::AssetTable& assets, std::span<const RenderJob> jobs,
             std::function<void(RenderOutcome)> done);
  HiddenView(const HiddenView&) = delete;
  HiddenView& operator=(const HiddenView&) = delete;
  ~HiddenView();

  // Creates the view and starts loading; the painting follows in the loop.
  void start();

 private:
  static void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri,
                                 GError* error, gpointer self);
  static void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                            gpointer self);
  static gboolean on_time_limit(gpointer self);
  static void on_request(WebKitURISchemeRequest* request, gpointer context);
  static gboolean on_next_step(gpointer self);
  static void on_painted(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean on_failure(gpointer self);

  void take_picture(WebKitURISchemeRequest* request, std::size_t job);
  void paint_next();
  void fail_soon(std::string error);
  void finish(std::string error);

  const assets::AssetTable& assets_;
  RenderProgress progress_;
  std::function<void(RenderOutcome)> done_;
  ownership::Owned<WebKitWebContext> context_;
  ownership::Owned<WebKitWebView> view_;
  ownership::Owned<GCancellable> cancellable_;
  std::vector<std::unique_ptr<ownership::Connection>> connections_;
  guint timer_ = 0;
  guint next_step_ = 0;
  guint failure_ = 0;
  std::string pending_error_;
};

}  // namespace korva::offscreen::gtk
