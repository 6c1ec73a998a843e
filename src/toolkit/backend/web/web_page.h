// What the web back end asks of the page, in web_page.js (linked with
// --js-library): its canvases, their puts, the pointer, the wait and the end.
#pragma once

#include <cstdint>

extern "C" {
// The page's viewport in CSS pixels, and the device's pixels to one of them.
int vsi_viewport_width();
int vsi_viewport_height();
double vsi_pixel_ratio();

// A window is a canvas over the page, marked data-vsi-window="<id>": the
// page's own canvas for the window that fills the screen, where it has one.
void vsi_canvas_create(int id, int fillsScreen);
void vsi_canvas_remove(int id);
// Its place and size in CSS pixels, its pixels in device pixels (a new size
// clears it), where it stands among the others and whether it shows.
void vsi_canvas_place(int id, int left, int top, int width, int height, int deviceWidth, int deviceHeight);
void vsi_canvas_stack(int id, int level, int visible);
// Puts red, green, blue and alpha bytes on a rectangle of it.
void vsi_canvas_put(int id, int left, int top, int width, int height, const std::uint8_t* rgba);

// The pointer over the page: a picture at the device's pixels (its bytes as
// for a put), or a cursor of the browser by name.
void vsi_cursor_picture(const std::uint8_t* rgba, int width, int height, int hotX, int hotY, double ratio);
void vsi_cursor_named(const char* name);

// Sleeps until vsi_wake or the time runs out (negative: without limit);
// 1 when woken. The program's stack is put aside meanwhile (ASYNCIFY).
int vsi_wait(int timeoutMs);
// Ends the sleep, once the event handler that calls it has returned.
void vsi_wake();

// Asks for the browser's full screen (on a player's gesture), then for the
// keyboard's Esc where the browser offers that.
void vsi_ask_full_screen();
}
// A main that returns after it has slept ends the runtime through vsi_wait's
// own hook, as one that never slept does: the page learns of the end through
// the runtime's onExit either way.
