package org.busgame.app;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, loading libmain.so (the game, with SDL, SDL_mixer, SDL_ttf and the
 * rest linked in statically, so there is nothing else to load).
 *
 * The display cut-out is kept clear by the system: the theme opts out of edge-to-edge and keeps
 * the default cut-out mode, under which a landscape window is laid out beside the cut-out, never
 * under it. So no control of the game can sit behind a camera hole.
 */
public class BusActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"main"};
    }
}
