// The body of the async function the hidden view calls for each picture
// (offscreen/gtk/hidden_view.cpp), with these arguments:
//   handover     the pages' hand-over module's address
//                (korva://localhost/js/handover.js)
//   destination  where the picture goes: the job's painted-picture address
//   width, height, pattern, palette, seed, inverted (0 or 1)
// The picture is painted and handed to the application exactly as the pages
// hand theirs over (paintForHost); once the application has made its file,
// the picture's name goes to the job's address, where the hidden view takes
// the file.
const {paintForHost} = await import(handover);
const {picture, encoded} = await paintForHost(width, height, {pattern, palette, seed}, inverted !== 0);
await encoded;
const answer = await fetch(destination, {method: 'POST', body: picture});
if (!answer.ok) throw new Error(await answer.text());
