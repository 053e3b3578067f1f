// emscripten's GLFW is version 3.2, and raylib's web platform calls two functions of 3.3. In a
// page neither has anything to do: the canvas's size is the page's to set, and the browser
// reports a change of pixel ratio as a resize, which raylib already follows. Every file of
// raylib is compiled with this header first, so it includes nothing that would settle the
// system headers' feature macros before raylib sets them.
#pragma once

typedef struct GLFWwindow GLFWwindow;
typedef void (*GLFWwindowcontentscalefun)(GLFWwindow *window, float xscale, float yscale);

static inline void glfwSetWindowAttrib(GLFWwindow *window, int attrib, int value)
{
    (void)window;
    (void)attrib;
    (void)value;
}

static inline GLFWwindowcontentscalefun glfwSetWindowContentScaleCallback(GLFWwindow *window,
                                                                          GLFWwindowcontentscalefun callback)
{
    (void)window;
    (void)callback;
    return 0;
}
