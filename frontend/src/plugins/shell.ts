// Page interface of the shell plugin: opens a path or URL with the system's handler.
import { invoke } from '../core/host';

export function open(path: string, openWith?: string): Promise<void> {
  return invoke<void>('plugin:shell|open', { path, with: openWith });
}
