package com.VEL.common;

import java.util.ArrayList;
import java.util.List;

// A stand-in for the phone host's helper class: it records what the game asks
// of it and can call the game's native call-backs as the host would.
public class Helper {
    private static final List<String> calls = new ArrayList<>();

    public static String getMoreGamesURL() {
        calls.add("getMoreGamesURL");
        return "https://feed.example.org/apps?id=42";
    }

    public static void openURL(String url) {
        calls.add("openURL " + url);
    }

    public static void showMessageBox(String title, String message, String button) {
        calls.add("showMessageBox " + title + "|" + message + "|" + button);
    }

    // The game's native library, as the phone's host loads it.
    public static void load(String path) {
        System.load(path);
    }

    public static String calls() {
        return String.join("\n", calls);
    }

    private static native void nativeDialogOnClick(int button);
    private static native void nativeOnImageSavedToGallery(boolean ok);

    // The host's side of a dialog button and of a saved picture.
    public static void fireNatives() {
        nativeDialogOnClick(-1);
        nativeDialogOnClick(0);
        nativeOnImageSavedToGallery(true);
        nativeOnImageSavedToGallery(false);
    }
}
