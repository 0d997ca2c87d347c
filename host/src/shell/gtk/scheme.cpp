#include "shell/gtk/scheme.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/translate.hpp"
#include "ownership/glib.hpp"
#include "pixels/uploads.hpp"

namespace korva::shell::gtk {

using ownership::Owned;

namespace {

// A strip holds a few megabytes of rows; a body past this is no strip.
constexpr gsize kMaxStripBytes = 64u << 20;
// The pages' strips are at most 1 MiB (js/handover.js, STRIP_BYTES): one read
// of a body takes one whole, with no second buffer.
constexpr gsize kReadChunk = (1u << 20) + 1;

void answer_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  if (answer_from_pixels(request)) return;
  answer_from_assets(request, *static_cast<const assets::AssetTable*>(data));
}

// A strip's answer, handed to the main loop from whichever thread has it.
struct StripReply {
  std::shared_ptr<WebKitURISchemeRequest> request;
  toolbox::Status status;
};

// The sender the uploads know a web view's pictures by.
pixels::Sender sender_of(WebKitWebView* view) { return reinterpret_cast<pixels::Sender>(view); }

gboolean send_strip_reply(gpointer data) {
  auto* reply = static_cast<StripReply*>(data);
  if (reply->status.ok()) {
    answer_request(reply->request.get(), assets::Response{204, "text/plain", ""});
  } else {
    answer_request(reply->request.get(),
                   assets::Response{422, "text/plain; charset=utf-8", reply->status.error()});
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

bool answer_from_pixels(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method == nullptr || std::string_view(method) != "POST") return false;
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  const std::optional<pixels::StripAddress> address = pixels::strip_address(uri);
  if (!address) {
    // A strip the uploads cannot take (a picture too large, a name too long)
    // is refused here, not answered by the assets' fallback page.
    if (!uri.starts_with(std::string(assets::kOrigin) + std::string(pixels::kPixelsPath)))
      return false;
    answer_request(request, assets::Response{400, "text/plain; charset=utf-8",
                                             language::tr("o endereço não é o de uma faixa de "
                                                          "imagem que o Korva aceite")});
    return true;
  }
  // No body is no rows: the uploads say what is wrong with that.
  std::optional<std::vector<std::uint8_t>> rgba = request_body(request, kMaxStripBytes);
  if (!rgba) {
    answer_request(request,
                   assets::Response{413, "text/plain; charset=utf-8",
                                    language::tr("uma faixa da imagem passou do tamanho aceito")});
    return true;
  }
  // Held until it is answered. The answer may come on a worker: it moves the
  // request on to the main loop, which answers it and lets it go there.
  std::shared_ptr<WebKitURISchemeRequest> held = ownership::ref(request);
  pixels::page_pictures().receive(
      *address, std::move(*rgba),
      [held = std::move(held)](toolbox::Status status) mutable {
        g_main_context_invoke_full(
            nullptr, G_PRIORITY_DEFAULT, send_strip_reply,
            std::make_unique<StripReply>(StripReply{std::move(held), std::move(status)}).release(),
            [](gpointer data) { std::unique_ptr<StripReply>(static_cast<StripReply*>(data)); });
      },
      sender_of(webkit_uri_scheme_request_get_web_view(request)));
  return true;
}

std::vector<pixels::LostPicture> drop_pictures_of(WebKitWebView* view) {
  return pixels::page_pictures().drop_from(sender_of(view));
}

std::optional<std::vector<std::uint8_t>> request_body(WebKitURISchemeRequest* request,
                                                      std::size_t limit) {
  Owned<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
  std::vector<std::uint8_t> bytes;
  if (!body) return bytes;
  const std::size_t chunk = std::min<std::size_t>(limit + 1, kReadChunk);
  for (;;) {
    const std::size_t have = bytes.size();
    bytes.resize(have + chunk);
    gsize got = 0;
    // A stream of the request's own memory: reading it never waits.
    if (!g_input_stream_read_all(body.get(), bytes.data() + have, chunk, &got, nullptr, nullptr))
      return std::nullopt;
    bytes.resize(have + got);
    if (bytes.size() > limit) return std::nullopt;
    if (got < chunk) return bytes;
  }
}

void answer_request(WebKitURISchemeRequest* request, assets::Response response) {
  const auto size = static_cast<gint64>(response.body.size());
  // The bytes take the body over without a copy and free it with themselves.
  auto body = std::make_unique<std::string>(std::move(response.body));
  const char* text = body->data();
  const std::size_t length = body->size();
  const Owned<GBytes> bytes(g_bytes_new_with_free_func(
      text, length,
      [](gpointer owned) { std::unique_ptr<std::string>(static_cast<std::string*>(owned)); },
      body.release()));
  const Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));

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
