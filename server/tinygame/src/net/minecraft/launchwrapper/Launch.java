package net.minecraft.launchwrapper;

import brindlevale.tinygame.TinyGame;

/** Entry of the 1.7.10 clients: --username NAME ... --gameDir DIR ... --accessToken SESSION ... */
public final class Launch {
    private Launch() {}

    public static void main(String[] args) {
        TinyGame.run(Launch.class.getName(), args, option(args, "--username"), option(args, "--accessToken"),
                option(args, "--gameDir"));
    }

    private static String option(String[] args, String name) {
        for (int i = 0; i + 1 < args.length; i++) {
            if (args[i].equals(name)) return args[i + 1];
        }
        return "";
    }
}
