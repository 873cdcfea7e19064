package org.busgame.app;

import android.graphics.Insets;
import android.graphics.Rect;
import android.os.Build;
import android.os.Bundle;
import android.os.Handler;
import android.os.Looper;
import android.view.DisplayCutout;
import android.view.KeyEvent;
import android.view.View;
import android.view.WindowInsets;
import android.window.OnBackInvokedCallback;
import android.window.OnBackInvokedDispatcher;

import java.util.ArrayList;
import java.util.List;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, loading libmain.so (the game, with SDL, SDL_mixer, SDL_ttf and the
 * rest linked in statically, so there is nothing else to load).
 *
 * At target 36 the window is edge to edge: the picture reaches under the cut-out and the system
 * bars. This activity reports the safe area (cut-out and bars) to the game, whose layout keeps
 * every control inside it; it keeps the system's back gesture off the steering and the pedals
 * (the rectangles come from the game's layout); and it takes back through the predictive-back
 * callback, which SDL's onBackPressed no longer sees, handing the game the back key it handles.
 */
public class BusActivity extends SDLActivity {
    // Implemented in src/sdl/android_bridge.cpp; scripts/check-android matches the names.
    private static native void nativeSetSafeArea(int left, int top, int right, int bottom);
    private static native int nativeGestureGuardChanges();
    private static native int nativeGestureGuardCount();
    private static native int nativeGestureGuardValue(int index, int coord);

    private static final long GUARD_POLL_MS = 250;

    private final Handler handler = new Handler(Looper.getMainLooper());
    private int guardChanges = -1;
    private OnBackInvokedCallback backCallback;

    @Override
    protected String[] getLibraries() {
        return new String[] {"main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        // SDL shows its own message and finishes when libmain.so could not be loaded: no native
        // method may be called then.
        if (mBrokenLibraries) return;
        View decor = getWindow().getDecorView();
        decor.setOnApplyWindowInsetsListener((v, insets) -> {
            reportSafeArea(insets);
            return v.onApplyWindowInsets(insets);
        });
        decor.requestApplyInsets();
        if (Build.VERSION.SDK_INT >= 33) {
            backCallback = () -> {
                SDLActivity.onNativeKeyDown(KeyEvent.KEYCODE_BACK);
                SDLActivity.onNativeKeyUp(KeyEvent.KEYCODE_BACK);
            };
            getOnBackInvokedDispatcher().registerOnBackInvokedCallback(
                OnBackInvokedDispatcher.PRIORITY_DEFAULT, backCallback);
        }
    }

    @Override
    protected void onResume() {
        super.onResume();
        if (!mBrokenLibraries && Build.VERSION.SDK_INT >= 29) handler.post(pollGuards);
    }

    @Override
    protected void onPause() {
        handler.removeCallbacks(pollGuards);
        super.onPause();
    }

    @Override
    protected void onDestroy() {
        if (Build.VERSION.SDK_INT >= 33 && backCallback != null)
            getOnBackInvokedDispatcher().unregisterOnBackInvokedCallback(backCallback);
        super.onDestroy();
    }

    /** The insets of the system bars and the cut-out, in the window's (the surface's) pixels. */
    private static void reportSafeArea(WindowInsets insets) {
        if (Build.VERSION.SDK_INT >= 30) {
            Insets i = insets.getInsets(
                WindowInsets.Type.systemBars() | WindowInsets.Type.displayCutout());
            nativeSetSafeArea(i.left, i.top, i.right, i.bottom);
            return;
        }
        int l = insets.getSystemWindowInsetLeft(), t = insets.getSystemWindowInsetTop();
        int r = insets.getSystemWindowInsetRight(), b = insets.getSystemWindowInsetBottom();
        if (Build.VERSION.SDK_INT >= 28) {
            DisplayCutout cut = insets.getDisplayCutout();
            if (cut != null) {
                l = Math.max(l, cut.getSafeInsetLeft());
                t = Math.max(t, cut.getSafeInsetTop());
                r = Math.max(r, cut.getSafeInsetRight());
                b = Math.max(b, cut.getSafeInsetBottom());
            }
        }
        nativeSetSafeArea(l, t, r, b);
    }

    /** The steering's and the pedals' rectangles, kept out of the back gesture (API 29+). */
    private final Runnable pollGuards = new Runnable() {
        @Override
        public void run() {
            int changes = nativeGestureGuardChanges();
            if (changes != guardChanges) {
                guardChanges = changes;
                List<Rect> rects = new ArrayList<>();
                for (int i = 0, n = nativeGestureGuardCount(); i < n; ++i) {
                    int left = nativeGestureGuardValue(i, 0), top = nativeGestureGuardValue(i, 1);
                    int right = nativeGestureGuardValue(i, 2), bottom = nativeGestureGuardValue(i, 3);
                    if (left >= 0 && top >= 0 && right > left && bottom > top)
                        rects.add(new Rect(left, top, right, bottom));
                }
                getWindow().getDecorView().setSystemGestureExclusionRects(rects);
            }
            handler.postDelayed(this, GUARD_POLL_MS);
        }
    };
}
