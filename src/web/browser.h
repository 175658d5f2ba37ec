#pragma once

// The functions of library.js, the only code that talks to the browser. Sizes and positions are
// pixels of the canvas's drawing buffer, origin at the top-left corner.
extern "C" {
void gaslaws_open_canvas();
int gaslaws_canvas_width();
int gaslaws_canvas_height();
void gaslaws_begin_frame();
// A pass over the frame's commands; `clipped`: what they draw, up to gaslaws_end_pass, is clipped
// to the rect.
void gaslaws_begin_pass(int clipped, int x, int y, int width, int height);
void gaslaws_end_pass();
void gaslaws_end_frame();
void gaslaws_fill(int x, int y, int width, int height, int r, int g, int b, int a);
void gaslaws_clip(int clipped, int x, int y, int width, int height);
void gaslaws_picture_source(int id, const char* svg, float width, float height);
int gaslaws_pictures_ready();
// Whether the canvas must be drawn whole: a picture was decoded since the last call, or the
// canvas's context was lost and restored, which clears it.
int gaslaws_redraw_wanted();
// Drawn from a raster of `rasterWidth` × `rasterHeight`, scaled to the size it takes.
void gaslaws_picture(int id, float border, float unit, int disabled, int x, int y, int width,
                     int height, int rasterWidth, int rasterHeight, int r, int g, int b, int a,
                     float rotation, int flipX, int flipY);
// Writes the RGBA pixels of the picture's raster, as gaslaws_picture draws it at its own size,
// into `into` (width × height × 4 bytes); 0 where no frame before this one has made it.
int gaslaws_picture_pixels(int id, float border, float unit, int disabled, int width, int height,
                           unsigned char* into);
// `glyph`: one glyph placed on its cell, drawn with its own bearing from the pen. `stretch`: the
// letters drawn that many times the size they are made at (engine::DrawText).
void gaslaws_text(int font, int pixels, const char* text, float x, float y, int glyph, int r, int g,
                  int b, int a, float stretch);
// `points`: x and y of each of `count` points, in pixels.
void gaslaws_line(const float* points, int count, float thickness, int r, int g, int b, int a,
                  float dash, float gap);
void gaslaws_disc(float x, float y, float radius, int r, int g, int b, int a);
float gaslaws_text_width(int font, int pixels, const char* text);
float gaslaws_font_height(int font, int pixels);
void gaslaws_clip_source(int id, const char* file);
// The files that the page loads once the app runs, one a line, as paths of its file system; the
// caller frees the text.
char* gaslaws_later_files();
void gaslaws_voice_play(int key, int clip, int loop, float volume);
void gaslaws_voice_halt(int key);
// Offers the bytes as a download under `name`; 0 when the browser refused.
int gaslaws_download(const char* name, const char* data, int length);
void gaslaws_voice_set(int key, float volume, int paused);
void gaslaws_one_shot(int clip, float volume);
void gaslaws_speak(const char* words);
void gaslaws_speak_after(const char* words);
void gaslaws_speech_stop();
void gaslaws_open_url(const char* url);
// Calls the page's Module[what](text), when the page has such a function.
void gaslaws_notify(const char* what, const char* text);
// Shows the learner sentences (one a line) over the top of the page, while the app runs.
void gaslaws_notice(const char* text);
// Gives the page Module.gaslawsDrive(line), which drives the app a line at a time; a line of more
// than `longest` bytes is refused without being copied into the app.
void gaslaws_expose_driver(int longest);
// Whether the page shows now, and whether the learner asks the system for less motion.
int gaslaws_page_shown();
int gaslaws_reduced_motion();
}
