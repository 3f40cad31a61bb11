package brindlevale.tinygame;

import java.awt.BorderLayout;
import java.awt.GraphicsEnvironment;
import java.io.IOException;
import java.io.InputStream;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;
import java.util.Properties;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.SwingConstants;
import javax.swing.SwingUtilities;

/**
 * The demo's stand-in for a game client. It writes what it was started with
 * into tinygame-report.txt in its client folder (every argument, the heap
 * sizes, the session of the command line and the one of the hand-off file,
 * and on Linux the moment the system made its process),
 * shows who is playing in a small window from its start when there is a
 * display, and ends a few seconds after the hand-off.
 */
public final class TinyGame {
    /** How long the launcher may take to write the hand-off file (it writes it about 5 s after the start). */
    private static final long HAND_OFF_WAIT_MS = 20_000;
    private static final long POLL_MS = 200;
    /** A hand-off file older than the game's start by more than this belongs to an earlier run. */
    private static final long STALE_SLACK_MS = 2_000;
    private static final long WINDOW_MS = 3_000;

    private TinyGame() {}

    public static void run(String mainClass, String[] args, String account, String session, String gameDir) {
        long started = System.currentTimeMillis();
        List<String> report = new ArrayList<>();
        JLabel shown = showWhoIsPlaying(account, gameTitle(mainClass));
        try {
            Path bin = Paths.get(TinyGame.class.getProtectionDomain().getCodeSource().getLocation().toURI()).getParent();
            Path clientFolder = gameDir != null && !gameDir.isEmpty() ? Paths.get(gameDir) : bin.getParent();
            Path clientRoot = bin.getParent().getParent();
            Properties settings = loadSettings();

            report.add("client=" + bin.getParent().getFileName());
            String made = processMadeAt();
            if (made != null) report.add("process.made=" + made);
            report.add("main=" + mainClass);
            report.add("classpath=" + System.getProperty("java.class.path"));
            for (String arg : args) report.add("arg=" + arg);
            report.add("account=" + account);
            report.add("session.commandline=" + session);
            Path handOffFile = clientRoot.resolve("cache").resolve(settings.getProperty("handoff.file"));
            String handedOver = waitForHandOff(handOffFile, started, settings, report);
            report.add("session.handoff=" + (handedOver == null ? "" : handedOver));
            report.add("sessions.match=" + (session.equals(handedOver) ? "yes" : "no"));
            report.add("memory=" + String.join(" ", heapArguments()));
            for (String jvmArg : ManagementFactory.getRuntimeMXBean().getInputArguments()) report.add("jvm.arg=" + jvmArg);
            report.add("status=complete");
            writeReport(clientFolder.resolve("tinygame-report.txt"), report);
            tell(shown, account, gameTitle(mainClass),
                    session.equals(handedOver) ? "Сессия получена от лаунчера" : "Сессия лаунчера не совпала!");
            if (shown != null) Thread.sleep(WINDOW_MS);
        } catch (Exception e) {
            System.err.println("tinygame: " + e);
            System.exit(1);
        }
        System.exit(0);
    }

    private static String gameTitle(String mainClass) {
        return mainClass.endsWith("Minecraft") ? "Minecraft 1.5.2" : "Minecraft 1.7.10";
    }

    private static Properties loadSettings() throws IOException {
        Properties settings = new Properties();
        try (InputStream in = TinyGame.class.getResourceAsStream("handoff.properties")) {
            if (in == null) throw new IOException("handoff.properties is missing from the game's jar");
            settings.load(in);
        }
        return settings;
    }

    private static String waitForHandOff(Path file, long started, Properties settings, List<String> report)
            throws InterruptedException {
        long deadline = started + HAND_OFF_WAIT_MS;
        while (true) {
            try {
                if (Files.isRegularFile(file)
                        && Files.getLastModifiedTime(file).toMillis() >= started - STALE_SLACK_MS) {
                    String session = HandOff.read(file, settings.getProperty("handoff.source"),
                            settings.getProperty("handoff.target"));
                    report.add("handoff=found");
                    return session;
                }
            } catch (IOException | IllegalArgumentException e) {
                report.add("handoff=unreadable: " + e.getMessage());
                return null;
            }
            if (System.currentTimeMillis() >= deadline) {
                report.add("handoff=missing");
                return null;
            }
            Thread.sleep(POLL_MS);
        }
    }

    /**
     * When the system made this process (the launcher's start of the game: the
     * runtime's java hands over with exec, in the same process), in clock ticks
     * since the machine's start, as /proc/self/stat records it (its 22nd field);
     * null where there is no such file.
     */
    private static String processMadeAt() {
        try {
            String stat = new String(Files.readAllBytes(Paths.get("/proc/self/stat")), StandardCharsets.US_ASCII);
            // The fields after the program's name, which ends with the last ')': the third field first.
            String[] fields = stat.substring(stat.lastIndexOf(')') + 2).trim().split(" ");
            return fields[22 - 3];
        } catch (IOException | RuntimeException e) {
            return null;
        }
    }

    private static List<String> heapArguments() {
        List<String> heap = new ArrayList<>();
        for (String arg : ManagementFactory.getRuntimeMXBean().getInputArguments()) {
            if (arg.startsWith("-Xms") || arg.startsWith("-Xmx")) heap.add(arg);
        }
        return heap;
    }

    private static void writeReport(Path target, List<String> lines) throws IOException {
        Path temporary = target.resolveSibling(target.getFileName() + ".tmp");
        Files.write(temporary, (String.join("\n", lines) + "\n").getBytes(StandardCharsets.UTF_8));
        Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
    }

    /**
     * A small window from the game's start on, saying who plays; null without a
     * display or without the desktop libraries.
     */
    private static JLabel showWhoIsPlaying(String account, String client) {
        if (GraphicsEnvironment.isHeadless()) return null;
        JLabel[] label = new JLabel[1];
        try {
            SwingUtilities.invokeAndWait(() -> {
                JFrame frame = new JFrame("Brindlevale tiny game");
                label[0] = new JLabel(text(account, client, "Ждём сессию от лаунчера..."), SwingConstants.CENTER);
                frame.getContentPane().add(label[0], BorderLayout.CENTER);
                frame.setSize(360, 140);
                frame.setLocationRelativeTo(null);
                frame.setVisible(true);
            });
        } catch (Throwable e) {
            System.err.println("tinygame: no window: " + e);
            return null;
        }
        return label[0];
    }

    private static void tell(JLabel label, String account, String client, String state) {
        if (label != null) SwingUtilities.invokeLater(() -> label.setText(text(account, client, state)));
    }

    private static String text(String account, String client, String state) {
        return "<html><center>Играет: " + escape(account) + "<br>" + client + "<br>" + escape(state) + "</center></html>";
    }

    private static String escape(String text) {
        return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
    }
}
