#include "shell/gtk/scheme.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <string>
#include <utility>

#include "shell/gtk/gobject.hpp"

namespace korva::shell::gtk {
namespace {

void answer_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  answer_from_assets(request, *static_cast<const assets::AssetTable*>(data));
}

}  // namespace

void answer_request(WebKitURISchemeRequest* request, assets::Response response) {
  const auto size = static_cast<gint64>(response.body.size());
  // The bytes take the body over without a copy and free it with themselves.
  auto body = std::make_unique<std::string>(std::move(response.body));
  const char* text = body->data();
  const std::size_t length = body->size();
  GBytes* bytes = g_bytes_new_with_free_func(
      text, length,
      [](gpointer owned) { std::unique_ptr<std::string>(static_cast<std::string*>(owned)); },
      body.release());
  Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);

  Owned<WebKitURISchemeResponse> answer(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(answer.get(), static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  const std::string origin(response.allow_origin);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

void answer_from_assets(WebKitURISchemeRequest* request, const assets::AssetTable& table) {
  answer_request(request, assets::serve(table, webkit_uri_scheme_request_get_uri(request)));
}

void register_asset_scheme(WebKitWebContext* web_context, const assets::AssetTable& table) {
  const std::string scheme(assets::kScheme);
  // The table is read-only and outlives the context: no destroy notify.
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), answer_scheme_request,
                                         const_cast<assets::AssetTable*>(&table), nullptr);
}

}  // namespace korva::shell::gtk
