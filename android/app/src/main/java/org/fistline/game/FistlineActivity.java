package org.fistline.game;

import org.libsdl.app.SDLActivity;

// SDL's activity runs the game: it loads these libraries in order and calls SDL_main in libmain.so. The game
// opens libSDL2_mixer.so itself once its first frame is up.
public class FistlineActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_ttf", "main"};
    }
}
