package net.minecraft.client;

import brindlevale.tinygame.TinyGame;

/** Entry of the 1.5.2 clients: NAME SESSION --group INDEX. */
public final class Minecraft {
    private Minecraft() {}

    public static void main(String[] args) {
        String account = args.length > 0 ? args[0] : "";
        String session = args.length > 1 ? args[1] : "";
        TinyGame.run(Minecraft.class.getName(), args, account, session, null);
    }
}
