// The host's page interface, when the page runs inside the desktop host.
// In a plain browser (the development server) it is absent and every
// desktop call is skipped.

export type Unlisten = () => void;

export interface HostEvent<T> {
  event: string;
  payload: T;
}

export interface TavloraHost {
  invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  event: {
    listen<T>(name: string, handler: (event: HostEvent<T>) => void): Promise<Unlisten>;
    emit(name: string, payload?: unknown): Promise<void>;
  };
}

declare global {
  interface Window {
    __TAVLORA__?: TavloraHost;
  }
}

export function host(): TavloraHost | undefined {
  const candidate = window.__TAVLORA__;
  if (candidate && typeof candidate.invoke === 'function' && candidate.event) return candidate;
  return undefined;
}

// Calls a host command; fails when the page runs outside the host.
export async function invoke<T = unknown>(
  cmd: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const bridge = host();
  if (!bridge) throw new Error(`desktop host unavailable for ${cmd}`);
  return bridge.invoke<T>(cmd, args);
}
