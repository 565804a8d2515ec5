// The contract between the page and a desktop shell. A shell defines `window.__HOST_BRIDGE__`
// before the page's scripts run; its presence is how the page knows it runs inside the host.

export type CommandArgs = Record<string, unknown>;

export interface HostWindow {
  minimize(): Promise<void>;
  maximize(): Promise<void>;
  unmaximize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  close(): Promise<void>;
  startDragging(): Promise<void>;
}

export interface HostBridge {
  // Resolves with the command's parsed JSON result; rejects with the error text as a plain string.
  invoke(cmd: string, args?: CommandArgs): Promise<unknown>;
  window: HostWindow;
  // Opens an http, https, mailto or tel address with the desktop's default handler.
  openUrl(url: string): Promise<void>;
  // True when the host loaded this document because the web process behind the previous one
  // died. Absent from shells that do not say.
  readonly restarted?: boolean;
}

declare global {
  interface Window {
    __HOST_BRIDGE__?: HostBridge;
  }
}
